/*
 * Hands the arguments to kelvo::run and exits with its result.
 */
#include "host/demarrage.hpp"

int main(int argc, char** argv) { return kelvo::run(argc, argv); }
