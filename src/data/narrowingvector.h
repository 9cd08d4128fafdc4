#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace hb::data {

// Numbers of type `Wide` kept as `Narrow` steps of `unit` from an origin while every number so
// far is exactly one (entry numbers below 256, whole prices, times on the minute), and as `Wide`
// numbers from the first that is not. A long list of such numbers then costs a half or a
// quarter of the memory, and reads back bit for bit what was put in.
template <typename Narrow, typename Wide> class NarrowingVector {
public:
    // A narrow number n stands for (n + originSteps) * unit.
    explicit NarrowingVector(Wide unit = 1, Wide originSteps = 0)
        : m_unit(unit), m_originSteps(originSteps) {}

    std::size_t size() const { return m_widened ? m_wide.size() : m_narrow.size(); }
    bool narrow() const { return !m_widened; }

    Wide operator[](std::size_t index) const {
        return m_widened ? m_wide[index] : widened(m_narrow[index]);
    }

    void push_back(Wide value) {
        if (const std::optional<Narrow> steps = narrowOrWiden(value))
            m_narrow.push_back(*steps);
        else
            m_wide.push_back(value);
    }

    void set(std::size_t index, Wide value) {
        if (const std::optional<Narrow> steps = narrowOrWiden(value))
            m_narrow[index] = *steps;
        else
            m_wide[index] = value;
    }

    void resize(std::size_t size, Wide value) {
        if (const std::optional<Narrow> steps = narrowOrWiden(value))
            m_narrow.resize(size, *steps);
        else
            m_wide.resize(size, value);
    }

    void erase(std::size_t index) {
        if (m_widened)
            m_wide.erase(m_wide.begin() + std::ptrdiff_t(index));
        else
            m_narrow.erase(m_narrow.begin() + std::ptrdiff_t(index));
    }

    void clear() { *this = NarrowingVector(m_unit, m_originSteps); }

private:
    Wide widened(Narrow steps) const { return (Wide(steps) + m_originSteps) * m_unit; }

    std::optional<Narrow> narrowed(Wide value) const {
        Wide steps;
        if constexpr (std::is_floating_point_v<Wide>) {
            if (!std::isfinite(value) || (value == 0 && std::signbit(value)))
                return std::nullopt; // -0.0 would come back as 0.0
            steps = std::trunc(value / m_unit) - m_originSteps;
        } else {
            steps = value / m_unit - m_originSteps;
        }
        if (steps < Wide(std::numeric_limits<Narrow>::min()) ||
            steps > Wide(std::numeric_limits<Narrow>::max()))
            return std::nullopt;
        const Narrow narrow = Narrow(steps);
        if (widened(narrow) != value)
            return std::nullopt; // not a whole number of steps
        return narrow;
    }

    // The value's steps while the numbers are kept narrow and it is one; otherwise nullopt,
    // the numbers then kept wide.
    std::optional<Narrow> narrowOrWiden(Wide value) {
        if (m_widened)
            return std::nullopt;
        if (const std::optional<Narrow> steps = narrowed(value))
            return steps;
        widen();
        return std::nullopt;
    }

    void widen() {
        m_wide.reserve(m_narrow.size() + 1);
        for (const Narrow steps : m_narrow)
            m_wide.push_back(widened(steps));
        m_narrow = {};
        m_widened = true;
    }

    Wide m_unit;
    Wide m_originSteps;
    bool m_widened = false;
    std::vector<Narrow> m_narrow;
    std::vector<Wide> m_wide;
};

} // namespace hb::data
