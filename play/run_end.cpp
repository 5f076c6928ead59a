#include "play/run_end.h"

namespace cornerbot {

const RunEndFacts& FactsOf(RunEndKind kind) {
    return RunEndTable.at(static_cast<std::size_t>(kind));
}

std::optional<Cell> RunEnd::CellOfEnd() const {
    if (const auto* notFull = As<ended::BoardNotFull>()) {
        return notFull->cell;
    }
    if (const auto* covered = As<ended::Covered>()) {
        return covered->cell;
    }
    if (const auto* offScreen = As<ended::OffScreen>()) {
        return offScreen->cell;
    }
    if (const auto* noBoard = As<ended::NoBoardNear>()) {
        return noBoard->cell;
    }
    return std::nullopt;
}

}  // namespace cornerbot
