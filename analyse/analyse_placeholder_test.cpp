#include <gtest/gtest.h>

// Placeholder so that the test program of this folder exists before its first tests.
TEST(Dossier, Construit) { SUCCEED(); }
