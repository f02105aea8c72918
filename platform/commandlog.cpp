#include "platform/commandlog.h"

Q_LOGGING_CATEGORY(lcCommand, "mirt.command")

namespace commandlog {

void failed(const char* what, const std::exception& failure)
{
    qCWarning(lcCommand).noquote() << what << "failed:" << failure.what();
}

void failed(const char* what)
{
    qCWarning(lcCommand).noquote() << what << "failed";
}

bool runStep(const char* what, const std::function<void()>& step)
{
    if (!step)
        return true;
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        failed(what, e);
        return false;
    }
}

} // namespace commandlog
