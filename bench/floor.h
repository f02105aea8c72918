#pragma once
// A program figure beside its floor: the least work the same result cannot do without, done by the fastest library
// at hand (Qt's GB18030 codec for a project file's bytes, the program's RTF reader for an editor page, libzip for a
// document's parts, QTextDocument::toRawText for the editor's text). Each benchmark's comment says what its floor
// includes and, where the floor is the program's own code, why nothing faster is at hand. Each iteration times the
// floor and then the program one after the other, so a machine loaded by other work slows both alike; the report
// gives the median of each and the program's multiple of its floor, on the benchmark's own line. On a machine
// busier than its processors, a step longer than the scheduler's time slice waits for its turn more often than a
// short one, which stretches the multiple of a short floor: the processor time the process spent on each (its
// median and multiple, "cpu") is given beside the elapsed time for that reason. Work done by another process (an
// X server painting) shows only in the elapsed time.
//
// Where the floor is another program's process, one process of it may keep a pace of its own through a whole run
// (a fifth apart, the very same work, on two cores), and a floor taken from one process alone then counts that
// against the program or for it. Such a benchmark times the floor in a second process too (secondFloor): the floor
// is then the middle of the two processes' medians, and "floor B x A" how far the two stood apart in the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

class FloorComparison {
public:
    // Runs the floor outside the benchmark's own timing.
    template <class F>
    void floor(benchmark::State& state, F&& work)
    {
        state.PauseTiming();
        timed(work, m_floor, m_floorCpu);
        state.ResumeTiming();
    }

    // The same floor work in a second process, outside the benchmark's own timing.
    template <class F>
    void secondFloor(benchmark::State& state, F&& work)
    {
        state.PauseTiming();
        timed(work, m_secondFloor, m_secondFloorCpu);
        state.ResumeTiming();
    }

    template <class F>
    void program(F&& work)
    {
        timed(work, m_program, m_programCpu);
    }

    // The program's work done again at once by what did it last (a converter's second report after its first),
    // given apart ("again").
    template <class F>
    void programAgain(F&& work)
    {
        timed(work, m_programAgain, m_programAgainCpu);
    }

    void report(benchmark::State& state)
    {
        const double floorMs = between(m_floor, m_secondFloor);
        if (!m_secondFloor.empty()) {
            const double aMs = median(m_floor);
            const double bMs = median(m_secondFloor);
            state.counters["floor A ms"] = aMs;
            state.counters["floor B ms"] = bMs;
            state.counters["floor B x A"] = aMs > 0 ? bMs / aMs : 0;
        }
        const double programMs = median(m_program);
        state.counters["floor ms"] = floorMs;
        state.counters["program ms"] = programMs;
        state.counters["x floor"] = floorMs > 0 ? programMs / floorMs : 0;
        const double floorCpuMs = between(m_floorCpu, m_secondFloorCpu);
        const double programCpuMs = median(m_programCpu);
        state.counters["floor cpu ms"] = floorCpuMs;
        state.counters["program cpu ms"] = programCpuMs;
        state.counters["x floor cpu"] = floorCpuMs > 0 ? programCpuMs / floorCpuMs : 0;
        if (!m_programAgain.empty()) {
            const double againMs = median(m_programAgain);
            state.counters["again ms"] = againMs;
            state.counters["again x floor"] = floorMs > 0 ? againMs / floorMs : 0;
            state.counters["again lo ms"] = *std::min_element(m_programAgain.begin(), m_programAgain.end());
            state.counters["again hi ms"] = *std::max_element(m_programAgain.begin(), m_programAgain.end());
        }
        // The spread of the rounds: the least and the most of the program and of the floor (both processes').
        if (!m_program.empty()) {
            state.counters["program lo ms"] = *std::min_element(m_program.begin(), m_program.end());
            state.counters["program hi ms"] = *std::max_element(m_program.begin(), m_program.end());
        }
        std::vector<double> floors = m_floor;
        floors.insert(floors.end(), m_secondFloor.begin(), m_secondFloor.end());
        if (!floors.empty()) {
            state.counters["floor lo ms"] = *std::min_element(floors.begin(), floors.end());
            state.counters["floor hi ms"] = *std::max_element(floors.begin(), floors.end());
        }
    }

private:
    // The floor of one process, or the middle of two processes' medians.
    static double between(const std::vector<double>& first, const std::vector<double>& second)
    {
        return second.empty() ? median(first) : (median(first) + median(second)) / 2;
    }

    static double processCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    template <class F>
    static void timed(F&& work, std::vector<double>& elapsed, std::vector<double>& cpu)
    {
        const double cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        work();
        elapsed.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(processCpuMs() - cpuStart);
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
    std::vector<double> m_floorCpu;
    std::vector<double> m_secondFloor;
    std::vector<double> m_secondFloorCpu;
    std::vector<double> m_programCpu;
    std::vector<double> m_programAgain;
    std::vector<double> m_programAgainCpu;
};
