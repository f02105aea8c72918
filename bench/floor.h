#pragma once
// A program figure beside its floor: the least work the same result cannot do without, done by the fastest library
// at hand (Qt's GB18030 codec for a project file's bytes, the program's RTF reader for an editor page, libzip for a
// document's parts, QTextDocument::toRawText for the editor's text). Each benchmark's comment says what its floor
// includes and, where the floor is the program's own code, why nothing faster is at hand. Each iteration times the
// floor and then the program one after the other, so a machine loaded by other work slows both alike; the report
// gives the median of each and the program's multiple of its floor, on the benchmark's own line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class FloorComparison {
public:
    // Runs the floor outside the benchmark's own timing.
    template <class F>
    void floor(benchmark::State& state, F&& work)
    {
        state.PauseTiming();
        m_floor.push_back(timed(work));
        state.ResumeTiming();
    }

    template <class F>
    void program(F&& work)
    {
        m_program.push_back(timed(work));
    }

    void report(benchmark::State& state)
    {
        const double floorMs = median(m_floor);
        const double programMs = median(m_program);
        state.counters["floor ms"] = floorMs;
        state.counters["program ms"] = programMs;
        state.counters["x floor"] = floorMs > 0 ? programMs / floorMs : 0;
    }

private:
    template <class F>
    static double timed(F&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    std::vector<double> m_floor;
    std::vector<double> m_program;
};
