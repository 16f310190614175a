// The whole of netdelt as a process runs it, from its arguments to its exit status: main's body,
// apart so that a test program linked with the core library (the fault driver) can run it too.
#ifndef NETDELT_RUN_NETDELT_MAIN_H_
#define NETDELT_RUN_NETDELT_MAIN_H_

// Runs netdelt on the process's arguments; prints what a stop says and gives the exit status.
int netdeltMain(int argc, char** argv);

#endif  // NETDELT_RUN_NETDELT_MAIN_H_
