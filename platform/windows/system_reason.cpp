#include "platform/system_reason.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace sdof_frf {

reason_text system_reason(int error)
{
    reason_text reason{};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error), 0, reason.text, sizeof reason.text, nullptr);
    // The system's texts end in a full stop and a line end; a message of ours goes on after it.
    while (length > 0 && (reason.text[length - 1] == '\r' || reason.text[length - 1] == '\n' ||
                          reason.text[length - 1] == '.' || reason.text[length - 1] == ' '))
        reason.text[--length] = '\0';
    if (length == 0) std::snprintf(reason.text, sizeof reason.text, "system error %d", error);
    return reason;
}

}  // namespace sdof_frf
