#include "program/game_start.h"

int main(int argc, char** argv) { return zindrav::run_game(argc, argv); }
