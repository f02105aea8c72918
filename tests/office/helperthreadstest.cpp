// The helper threads of a document's save: as many as the processors the process may use allow, and no failure to
// start one, for want of a thread or of memory, ends the program.
#include "platform/office/helperthreads.h"
#include "platform/office/rowblocks.h"
#include "testsupport/heldtoprocessors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Allocations through operator new on the test's own thread fail once a countdown runs out (helper threads are
// left alone), so that a step can be run failing at each of its allocations in turn.
thread_local long allocationsLeft = -1;

} // namespace

void* operator new(std::size_t size)
{
    if (allocationsLeft == 0)
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace helperthreadstest {

TEST(HelperThreads, AsManyHelpAsTheProcessorsTheProcessMayUseAllow)
{
    const int allowed = processorsAllowed();
    for (const int held : {1, 2, 3, 8}) {
        if (held > allowed)
            continue;
        SCOPED_TRACE(held);
        const HeldToProcessors holding(held);
        EXPECT_EQ(office::helperThreadCount(3), std::min<std::size_t>(3, std::size_t(held - 1)));
    }
}

// The rows of a long table are read on helper threads; every allocation of the keeping failing in turn fails the
// keeping with std::bad_alloc, never ends the program (a thread left running when its list could not grow).
TEST(HelperThreads, NoAllocationFailingWhileHelpersStartEndsTheProgram)
{
    std::string rows;
    const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>ZK</w:t>"
                             "</w:r></w:p></w:tc>";
    for (int k = 0; k < 1200; ++k)
        rows += "<w:tr><w:trPr><w:cantSplit/></w:trPr>" + cell + cell + "</w:tr>";
    const std::string xml = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                            "<w:body><w:tbl>" + rows + "</w:tbl><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                            "</w:sectPr></w:body></w:document>";
    const std::string kept = office::keepRowBlocksTogether(xml);
    int failed = 0;
    for (long n = 0;; ++n) {
        std::string out;
        allocationsLeft = n;
        try {
            out = office::keepRowBlocksTogether(xml);
        } catch (const std::bad_alloc&) {
            allocationsLeft = -1;
            ++failed;
            continue;
        }
        const bool ranOut = allocationsLeft == 0;
        allocationsLeft = -1;
        EXPECT_TRUE(out == kept) << n;
        if (!ranOut) // the whole keeping ran within n allocations
            break;
    }
    EXPECT_GT(failed, 0);
}

} // namespace helperthreadstest
