#pragma once

#include <string>

// What the system's error `error` (an errno value) means, in Russian, to go into a sentence:
// "нет места на диске". The values the programs' system calls can meet have their texts in one
// table; any other gives the system's own words with the number: "ошибка 121 (Remote I/O
// error)".
std::string SystemErrorText(int error);
