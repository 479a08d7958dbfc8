#pragma once
// Drive letters as this system stands them in. The file system here is one
// tree without drive letters: it is drive C (number 3), ready while its root
// answers; the optical drives the kernel lists (sr0, sr1, ... under
// /sys/block, in that order) follow as D, E and on, each ready while it holds
// a disc. Every other letter names no drive.

// Whether the drive of that number (1 for A, up to 32) answers: false for
// any number that names no drive here.
bool drive_nb_ready(int drive);
// The same for a drive letter, in either case.
bool drive_ready(char letter);
// The first optical drive: its letter is stored and true returned; false,
// and the letter left alone, when there is none.
bool find_cd_rom(char& letter);
// The same over a folder laid out like /sys/block (for tests).
bool find_cd_rom_in(const char* block_folder, char& letter);
