#pragma once
// The program builds documents of tens of megabytes (a report's XML tree, its zipped parts) and frees them again. By
// default the C library hands memory freed at the top of its heap back to the system and serves large blocks from
// fresh mappings, with thresholds that move with what was freed before; so, depending on which documents came
// earlier, the next report may get its memory as new pages, each one a page fault, and then costs twice its typing
// and saving. Fixed, generous thresholds keep freed memory for the next document: a report's pages are faulted in
// once per run of the program, and what is kept is memory a document already needed. The report of a real site of
// a thousand boreholes builds a tree of about a hundred megabytes; up to 256 MiB freed at the top stay, so that one
// too is kept whole (a threshold below it gave each later report its tree as new pages again, three times the work).
// The threads share the one heap, so that memory one of them frees is there for the others.
//
// What is kept serves the steps of one command (a report types its tree, keeps it and deflates it, each step reusing
// what the one before freed). Once the command has ended, a program left idle after a large report would hold some
// hundreds of megabytes for a next report that may never come: the heap gives back to the system what it holds
// free, and a later command takes fresh pages once more.

namespace heapreuse {

// Sets the thresholds; called once at the start of the program (and of the benchmarks that measure its documents).
void keepFreedMemory();

// Gives the memory the heap holds free back to the system; called when a command has ended.
void giveBackFreedMemory();

} // namespace heapreuse
