// NETDELT: reports what changed in one net between two editions of the nodelist.
#include "run/netdelt_main.h"

int main(int argc, char** argv) { return netdeltMain(argc, argv); }
