#pragma once

#include "copy_events.h"

#include <string>

// The end of a pull as a user reads it first: the verdict in one line ("Образ цел", "Образ
// создан, 1 сектор не прочитан: файл screen.C (сектор 5 из 27)").
std::string PullVerdict(const PullSummary& summary);

// One line per track that gave trouble, its retries folded into its final outcome:
// "цилиндр 0, сторона 1: сектор 7 не прочитан после 6 повторов". Empty for a track that
// went well at once.
std::string TrackProblemLine(const TrackOutcome& outcome);
