// What the fault driver (netdelt_fault_driver: netdelt with the platform's call table filled by
// counting functions) takes from its environment, shared by the driver and the walks that run it.
//
//   NETDELT_FAULT=<kind>:<n>   what happens to the n-th call of the file system (from 1):
//       crash  the process ends there with kCrashStatus, the call unmade and nothing flushed
//       full   the call fails as on a full disk (ENOSPC; ERROR_DISK_FULL on Windows)
//       io     the call fails with a device error (EIO; ERROR_IO_DEVICE)
//       short  a read or write moves half the bytes asked for (at least one); other calls as they are
//       eintr  the call is interrupted by a signal (EINTR) before it is made. No such thing on
//              Windows: the call is made.
//   A close (close, closedir, CloseHandle, FindClose) that fails is made first: the system lets
//   the descriptor go all the same.
//   NETDELT_CALL_LOG=<path>    the calls the run made, one a line ("name" and, for a call given
//       a file name, a blank and that name), written to <path> after the run; then, when the
//       planned fault was put into a call, "faulted <n> <name>".
#ifndef NETDELT_TESTS_FAULT_DRIVER_FAULT_PLAN_H_
#define NETDELT_TESTS_FAULT_DRIVER_FAULT_PLAN_H_

constexpr int kCrashStatus = 250;
constexpr const char* kFaultVariable = "NETDELT_FAULT";
constexpr const char* kCallLogVariable = "NETDELT_CALL_LOG";

#endif  // NETDELT_TESTS_FAULT_DRIVER_FAULT_PLAN_H_
