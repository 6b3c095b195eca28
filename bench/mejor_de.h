#pragma once
// The best of five runs of a piece of work, in nanoseconds of wall time;
// `antes`, when given, runs before each run and is not timed.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>

inline qint64 mejorDe5(const std::function<void()> &antes, const std::function<void()> &una)
{
    qint64 mejor = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        if (antes)
            antes();
        QElapsedTimer t;
        t.start();
        una();
        mejor = std::min(mejor, t.nsecsElapsed());
    }
    return mejor;
}

inline qint64 mejorDe5(const std::function<void()> &una) { return mejorDe5({}, una); }
