#pragma once

#include <string>

// What the driver's limits on its own retries are now (FDGETMAXERRS), printed as
// "abort=3 read_track=1 reset=2 recal=0 reporting=2": they must be the driver's again once a
// program has let the drive go, however it ended.
int PrintErrorLimits(const std::string& device);

// One read that fails the way QEMU fails one cleanly (a TR-DOS track at 500 kbit/s, where the
// disk has 250), under whatever limits the driver has: the trace counts what it cost.
int FailingRead(const std::string& device);
