/*
 * Points descriptor 1 at a temporary file while the callback runs, then restores it and returns
 * the bytes the file received.
 */
#ifndef STDOUTCAPTURE_H
#define STDOUTCAPTURE_H

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <unistd.h>

// Captures what a function writes to standard output.
inline QByteArray captureStdout(const std::function<void()> &fn)
{
    std::fflush(stdout);
    QTemporaryFile tmp;
    if (!tmp.open())
        return QByteArray("<no temp file>");
    const int saved = dup(1);
    dup2(tmp.handle(), 1);
    fn();
    // Flush before the descriptor goes back, or buffered text would miss the file.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    tmp.seek(0);
    return tmp.readAll();
}

#endif // STDOUTCAPTURE_H
