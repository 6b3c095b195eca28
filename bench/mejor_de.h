#pragma once
// The best of five runs of a piece of work, in nanoseconds of wall time;
// `antes` runs before each run and is not timed.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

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


// The best of five turns of each piece of work, taken in alternating turns (each
// turn begins with the next piece), so that all meet the same load of the
// machine; in nanoseconds of wall time, in the order given.
inline std::vector<qint64> mejoresAlternados(const std::vector<std::function<void()>> &trabajos)
{
    std::vector<qint64> mejor(trabajos.size(), std::numeric_limits<qint64>::max());
    for (size_t turno = 0; turno < 5; ++turno)
        for (size_t k = 0; k < trabajos.size(); ++k) {
            const size_t i = (turno + k) % trabajos.size();
            QElapsedTimer t;
            t.start();
            trabajos[i]();
            mejor[i] = std::min(mejor[i], t.nsecsElapsed());
        }
    return mejor;
}
