#pragma once

// The real programs under test, built beside the front end.
inline const char* const kPullimg = PULLIMG_PATH;
inline const char* const kPushimg = PUSHIMG_PATH;
