#include <gtest/gtest.h>

#include <cstring>

#include "ChildProgram.h"

// Also the child program of the start-up tests (see ChildProgram.h).
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
    return orvane::test::RunChildProgram(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
