/*
 * Passes the arguments on and exits with the result of RunAndSummarize.
 */
#include "bench/support/Ratio.h"

int main(int argc, char** argv) { return orvane::bench::RunAndSummarize(argc, argv); }
