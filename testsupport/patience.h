#pragma once
// Deadlines of the waits on programs outside the test (LibreOffice, an X server, a helper process). A deadline is
// what the wait takes on an idle machine with room to spare; on a loaded one every program runs slower, so the
// deadline is stretched: by $MIRT_TEST_PATIENCE when that is set (a number, 1 or more), else by the load average of
// the last minute per processor (never below 1, at most 10). A wait that runs out says which it was and how long
// it allowed.

#include <QString>

namespace patience {

// The stretch of every deadline, read at each call (the load changes).
double factor();

// `milliseconds` stretched.
int scaled(int milliseconds);

// "<what> did not end within 12.0 s (stretched ×1.5 for a load of 12.3 on 8 processors)": what a test says when a
// wait of `scaledMilliseconds` ran out.
QString ranOut(const QString& what, int scaledMilliseconds);

} // namespace patience
