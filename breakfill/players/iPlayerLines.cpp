/*
 * Keeps the players' hardware lines in a function-local static, built on first use, so static
 * initialisation order does not matter to callers.
 */
#include "breakfill/players/iPlayerLines.h"

namespace PlayerLines {

namespace {
std::shared_ptr<iPlayerLines>& attached()
{
    static std::shared_ptr<iPlayerLines> lines;
    return lines;
}
} // namespace

// Ask again for each use: the reference may end when SetLines replaces the lines.
iPlayerLines& Lines()
{
    static cNullPlayerLines none;
    return attached() ? *attached() : static_cast<iPlayerLines&>(none);
}

void SetLines(std::shared_ptr<iPlayerLines> lines)
{
    attached() = std::move(lines);
}

} // namespace PlayerLines
