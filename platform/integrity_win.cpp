#include "platform/integrity_win.h"

#include <vector>

#include "win32/handles_win.h"

namespace cornerbot {

std::optional<std::uint32_t> IntegrityLevelOfToken(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size < sizeof(TOKEN_MANDATORY_LABEL)) {
        return std::nullopt;
    }
    // The label's SID follows it in the same buffer, aligned as a pointer is.
    std::vector<void*> buffer((size + sizeof(void*) - 1) / sizeof(void*));
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
        return std::nullopt;
    }
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
    const PSID sid = label->Label.Sid;
    if (sid == nullptr || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) {
        return std::nullopt;
    }
    return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1U);
}

std::optional<std::uint32_t> IntegrityLevelOf(HANDLE process) {
    HANDLE tokenHandle = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &tokenHandle)) {
        return std::nullopt;
    }
    const UniqueKernelHandle token(tokenHandle);
    return IntegrityLevelOfToken(token.Get());
}

}  // namespace cornerbot
