#pragma once

#include <functional>

namespace rating {

// What the user sees while the recordings are read, once reading has taken a while.
class ReadingProgress
{
public:
    virtual ~ReadingProgress() = default;
    // Shows "0 of total" over the main window. In the program it returns once close() is called
    // or the user has cancelled; cancel is called for the user's Cancel.
    virtual void open(int total, std::function<void()> cancel) = 0;
    virtual void setRead(int count) = 0;
    virtual void close() = 0;
};

} // namespace rating
