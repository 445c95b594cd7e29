#pragma once

#include <cstring>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace permissions {

// Root passes every permission check through CAP_DAC_OVERRIDE, and reads any folder through
// CAP_DAC_READ_SEARCH. Without them in the effective set root meets the permission bits like
// any owner; they stay permitted, so they come back afterwards. Capabilities belong to a thread.
class PermissionChecksApply
{
public:
    PermissionChecksApply()
    {
        if (geteuid() != 0)
            return;
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_active = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_active)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, m_saved, sizeof lowered);
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        m_active = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~PermissionChecksApply()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionChecksApply(const PermissionChecksApply&) = delete;
    PermissionChecksApply& operator=(const PermissionChecksApply&) = delete;

    // False when root could not give them up, so permission bits do not stop this thread.
    bool active() const { return m_active || geteuid() != 0; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// For a child process about to run another program: a root program gains every capability of
// the bounding set again, so both leave that set. True when permission bits will stop it.
inline bool dropPermissionBypassBeforeExec()
{
    if (geteuid() != 0)
        return true;
    return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

} // namespace permissions
