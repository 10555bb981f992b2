// Test entry for the Windows build. The program's texts are code page 932 bytes, so the
// suite runs only where the system's ANSI code page is 932, as on our users' systems.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (GetACP() != 932) {
        std::fprintf(stderr,
                     "The ANSI code page is %u, not 932. Under Wine run with LC_ALL=ja_JP.UTF-8 "
                     "and that locale generated (scripts/wine/run does both).\n",
                     GetACP());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
