#pragma once
// Runs a test's body as a user without root's rights, so that a folder's or a file's permissions hold for the
// writes it makes as they do for any user when the suite runs as root. The body keeps one right: to pass and read
// folders whatever their permissions, since the suite's own temporary folder may stand inside a private one (mode
// 0700, as libpam-tmpdir and many CI runners set TMPDIR) that no other user could pass; what may be written is
// still decided by the permissions alone. Outside root the body simply runs.

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// The user the body runs as: nobody, who owns none of the test's files.
constexpr uid_t unprivilegedUser = 65534;

// Raises the right to pass and read every folder in this thread's effective set; a change of the effective user
// away from root has just cleared that set, and the permitted set still holds the right.
inline bool keepReadingEverywhere()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective |= CAP_TO_MASK(CAP_DAC_READ_SEARCH);
    return ::syscall(SYS_capset, &header, data) == 0;
}

inline void asUnprivileged(const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    ASSERT_EQ(::seteuid(unprivilegedUser), 0);
    // Changing the effective user back to root gives back every right of the permitted set.
    struct BackToRoot {
        ~BackToRoot() { EXPECT_EQ(::seteuid(0), 0); }
    } backToRoot;
    ASSERT_TRUE(keepReadingEverywhere());
    body();
}

} // namespace testsupport
