// An owned file descriptor, closed when its owner ends.
#pragma once

#include <unistd.h>

namespace vl {

class UniqueFd
{
public:
    explicit UniqueFd(int fd)
        : FFd(fd)
    {}
    UniqueFd(UniqueFd&& other) noexcept
        : FFd(other.FFd)
    {
        other.FFd = -1;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd& operator=(UniqueFd&&) = delete;
    ~UniqueFd()
    {
        if (FFd >= 0) ::close(FFd);
    }
    int Get() const { return FFd; }

private:
    int FFd; // -1: none
};

} // namespace vl
