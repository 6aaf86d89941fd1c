#pragma once
// bench_stock --items-total: "Items Total Report" over big books (see ItemsTotalBench.cpp).

// Makes its own application (the PDF needs fonts); returns the exit code.
int itemsTotalBench(int argc, char** argv);
