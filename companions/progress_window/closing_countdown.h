#pragma once

class ProgressWindow;

// Closes a finished window by itself after `seconds`, counting them down on its Close button
// ("Закрыть (5)"); a click on Close still closes it at once.
void CloseAfterCountdown(ProgressWindow& window, int seconds);
