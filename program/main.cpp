/*
 * Runs the game with the player's command-line options and no start hook.
 */
#include "program/game_start.h"
#include "program/play_options.h"

int main(int argc, char** argv) {
    return zindrav::run_game(argc, argv, {}, zindrav::read_play_options);
}
