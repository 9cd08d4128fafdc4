#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace hb::platform {

// Puts a replacement in place of a process-wide hook (a launcher, the pause, the dialogs, a
// password prompt) for its own lifetime, and the hook that was in place before back when it
// goes: also when a test fails halfway and returns early. The hook is named by its setter,
// which installs a hook and returns the one it replaced, or by the variable that holds it.
template <typename Hook> class ScopedHook {
public:
    ScopedHook(Hook (*install)(Hook), Hook replacement)
        : m_previous(install(std::move(replacement))),
          m_restore([install](Hook previous) { install(std::move(previous)); }) {}
    ScopedHook(Hook& variable, Hook replacement)
        : m_previous(std::exchange(variable, std::move(replacement))),
          m_restore([&variable](Hook previous) { variable = std::move(previous); }) {}
    ~ScopedHook() { m_restore(std::move(m_previous)); }

    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Hook m_previous;
    std::function<void(Hook)> m_restore;
};

template <typename Hook, typename Replacement>
ScopedHook(Hook (*)(Hook), Replacement) -> ScopedHook<Hook>;
template <typename Hook, typename Replacement>
requires(!std::is_function_v<Hook>) ScopedHook(Hook&, Replacement)
->ScopedHook<Hook>;

} // namespace hb::platform
