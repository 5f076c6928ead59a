// The play loop: one turn after another inside the "Go" handler.
//
// cornerbot holds the user's mouse for a whole game, so every click is made
// only where it can be sure to land on the game: before each one the game
// window is measured again and the window at the click point is asked for.
// What it cannot be sure of stops play, every run under way, with a message
// that says why.

#include "play/play_loop.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "search/rect_search.h"
#include "vision/board_search.h"
#include "vision/rect_text.h"

namespace cornerbot {

namespace {

constexpr std::string_view NoMoveText = "找不到！";

// The first cell, row by row, for which holds(cell) is true.
template <typename Holds>
std::optional<Cell> FirstCell(const Holds& holds) {
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            if (holds(Cell{column, row})) {
                return Cell{column, row};
            }
        }
    }
    return std::nullopt;
}

// The screen point, row by row every half cell, of the first point of area
// that lies in client (both counted from windowRect's top-left corner) for
// which holds(point) is true. Started half a cell before a sample point, the
// points hold every sample point and every gap between two tiles; a window
// narrower than half a cell that lies between them goes unseen.
template <typename Holds>
std::optional<TPoint> FirstPointIn(const TRect& area,
                                   const TRect& client,
                                   const TRect& windowRect,
                                   const Holds& holds) {
    constexpr int Spacing = CellPitch / 2;
    for (int y = area.Top; y < area.Bottom; y += Spacing) {
        for (int x = area.Left; x < area.Right; x += Spacing) {
            const TPoint point{windowRect.Left + x, windowRect.Top + y};
            if (Contains(client, {x, y}) && holds(point)) {
                return point;
            }
        }
    }
    return std::nullopt;
}

// The text of the exception being handled.
std::string CurrentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

// The run's end a step came to; nullopt when the step found what it looked
// for or only ended the turn.
template <typename Step>
[[nodiscard]] std::optional<RunEnd> EndOf(const Step& step) {
    if (const RunEnd* end = std::get_if<RunEnd>(&step)) {
        return *end;
    }
    return std::nullopt;
}

}  // namespace

TPoint CellToScreen(int column, int row, const TRect& windowRect, TPoint boardOffset) {
    const TPoint inWindow = SamplePoint(column, row, boardOffset);
    return {windowRect.Left + inWindow.x, windowRect.Top + inWindow.y};
}

// SetCursorPos succeeds and leaves the cursor at the edge of a rectangle a
// program has confined it to: the press would land there, off the game.
std::optional<ended::CursorHeldAway> ClickAt(Desktop& desktop, TPoint point) {
    desktop.MoveCursor(point.x, point.y);
    const std::optional<TPoint> cursor = desktop.CursorPosition();
    if (!CursorStillAt(cursor, point)) {
        return ended::CursorHeldAway{point, cursor};
    }
    desktop.ClickLeftButton();
    return std::nullopt;
}

bool CursorStillAt(std::optional<TPoint> cursor, TPoint leftAt) {
    return cursor && std::abs(cursor->x - leftAt.x) <= CursorSlack &&
           std::abs(cursor->y - leftAt.y) <= CursorSlack;
}

bool ScaledOtherwise(const TScaling& scaling) {
    constexpr int UnscaledDpi = 96;
    return scaling.monitorDpi != 0 && scaling.monitorDpi != UnscaledDpi &&
           scaling.cornerbot != TDpiAwareness::Unknown && scaling.game != TDpiAwareness::Unknown &&
           scaling.cornerbot != scaling.game;
}

bool HigherRights(const TRights& rights) {
    return rights.gameClosed || (rights.cornerbot && rights.game && *rights.game > *rights.cornerbot);
}

PlayLoop::PlayLoop(Desktop& desktop, MainWindow& mainWindow) : desktop_(desktop), mainWindow_(mainWindow) {}

std::optional<RunEnd> PlayLoop::Play() {
    // Queued presses of "Go" nest runs all at once; past a depth the system
    // has no more room for nested window procedures, and at a few hundred
    // the thread's stack would run out.
    if (!guard_.MayBeginRun(MaxRunDepth)) {
        return std::nullopt;
    }
    const PlayGuard::Run underWay = guard_.BeginRun();
    // Each press of "Go" with no run under way looks for the board afresh:
    // the game may have been started anew, or in another window.
    if (underWay.Depth() == 1) {
        boardOffset_.reset();
    }
    // A failure of the platform ends this run only: when it is nested, the
    // outer run goes on from the message point that started it.
    RunEnd end;
    try {
        // The mark of where a run ended is about that run.
        if (marks_.end) {
            marks_.end.reset();
            mainWindow_.MarkPicture(marks_);
        }
        observer_->RunBegan(underWay.Depth());
        end = Run();
    } catch (...) {
        end = {ended::PlatformError{CurrentErrorText()}};
    }
    EndRun(underWay.Depth(), end);
    return end;
}

// The run's end is shown and told once. A stop ends every run under way
// from before its message shows, the runs nested in the message's box
// included. A message that cannot be shown is told in the error box.
void PlayLoop::EndRun(int depth, const RunEnd& end) {
    if (const auto* error = end.As<ended::PlatformError>()) {
        TellPlayer(PlayerBox::Error, error->error);
    } else {
        if (end.Facts().stopsPlay) {
            guard_.StopPlay();
        }
        try {
            TellRunEnd(end);
        } catch (...) {
            TellPlayer(PlayerBox::Error, CurrentErrorText());
        }
    }
    // After the message: a run nested in its box (a press of "Go" posted by
    // another program) is part of this one.
    observer_->RunEnded(depth, end);
}

RunEnd PlayLoop::Run() {
    RunState run;
    for (;;) {
        if (std::optional<RunEnd> end = PlayTurn(run)) {
            if (const std::optional<Cell> cell = end->CellOfEnd()) {
                MarkEndAt(*cell);
            }
            return *end;
        }
    }
}

// One turn; the run's end when the run ends with it. Pressing "Go" with the
// mouse brings cornerbot's own window to the front, over the game when the
// two overlap: before the move's first click, cornerbot places its window
// behind the game and starts the turn again, once, from a new capture.
// The turn started again is the run's first look still, when it was: the
// board is looked for in a capture that no longer shows cornerbot's window.
std::optional<RunEnd> PlayLoop::PlayTurn(RunState& run) {
    const RunState atStart = run;
    const std::optional<TPoint> offsetAtStart = boardOffset_;
    TurnProgress progress;
    std::optional<RunEnd> end = PlayTurnOnce(run, progress);
    if (!end || progress.moveBegun || !MainWindowInTheWay(*end) || !mainWindow_.PlaceBehind(progress.game)) {
        return end;
    }
    run = atStart;
    boardOffset_ = offsetAtStart;
    progress = {};
    return PlayTurnOnce(run, progress);
}

// Covered by cornerbot's own main window.
bool PlayLoop::MainWindowInTheWay(const RunEnd& end) const {
    const auto* covered = end.As<ended::Covered>();
    return covered != nullptr && mainWindow_.IsMainWindow(covered->windowThere);
}

std::optional<RunEnd> PlayLoop::PlayTurnOnce(RunState& run, TurnProgress& progress) {
    observer_->TurnBegan(guard_.Depth());
    const Step<GameInView> look = LookAtGame();
    if (!std::holds_alternative<GameInView>(look)) {
        return EndOf(look);
    }
    const auto& game = std::get<GameInView>(look);
    progress.game = game.window;
    if (!run.gameChecked) {
        run.gameChecked = true;
        if (std::optional<RunEnd> end = GameRefusesCornerbot(game)) {
            return end;
        }
    }
    if (std::optional<RunEnd> end = AtMessagePoint()) {
        return end;
    }
    const Reading reading = ReadLatestCapture(game, run);
    if (!std::holds_alternative<TBoard>(reading)) {
        // This turn plays no move: the next one has none to compare with.
        run.playedOn.reset();
        return EndOf(reading);
    }
    const auto& board = std::get<TBoard>(reading);
    if (run.MovesHadNoEffect(board)) {
        return RunEnd{ended::BoardUnchanged{}};
    }
    const Step<TRect> choice = ChooseMove(run, board);
    if (!std::holds_alternative<TRect>(choice)) {
        return EndOf(choice);
    }
    const auto& move = std::get<TRect>(choice);
    // Before the move is logged: a mouse taken back during the last move's
    // pause ends the run with no log line for a move never begun. The check
    // before each click, the first one's included, guards that click.
    if (std::optional<RunEnd> end = MouseTakenBack(std::nullopt)) {
        return end;
    }
    if (std::optional<RunEnd> end = MainWindowOverClickPoint(game, move)) {
        return end;
    }
    mainWindow_.AppendLogLine(LogLineOf(move));
    // Until this move has been played whole, no turn of this run has played
    // on this board.
    run.playedOn.reset();
    if (std::optional<RunEnd> end = PlayMove(game, move, progress.moveBegun)) {
        return end;
    }
    run.playedOn = board;
    return AtMessagePoint();
}

// Finds the game window, measures it, makes sure it can be captured and
// captures it into the picture.
PlayLoop::Step<PlayLoop::GameInView> PlayLoop::LookAtGame() {
    GameSeen seen;
    Step<GameInView> look = FindAndCapture(seen);
    observer_->GameLookedAt(seen);
    return look;
}

PlayLoop::Step<PlayLoop::GameInView> PlayLoop::FindAndCapture(GameSeen& seen) {
    seen.window = desktop_.FindWindowByTitle(GameWindowTitle);
    if (seen.window == 0) {
        return RunEnd{ended::GameMissing{}};
    }
    // Two games, or another program titled as the game: the player learns
    // from the record which one was played.
    seen.windowsWithTitle = desktop_.CountWindowsByTitle(GameWindowTitle);
    // The game window may close between its lookup and its measuring; the
    // run then ends as the next lookup would have ended it.
    seen.windowRect = desktop_.MeasureWindow(seen.window);
    if (!seen.windowRect) {
        return RunEnd{ended::GameMissing{}};
    }
    // A minimised game shows no board: the run ends as at any board that is
    // not full, without a capture of its 160 × 28 caption.
    seen.minimized = desktop_.IsMinimized(seen.window);
    if (seen.minimized) {
        return RunEnd{ended::Minimized{}};
    }
    // Under Wine the screen copy reads the points off the screen as no tile,
    // and on Windows the capture draws them, but a click there would land
    // elsewhere: either way the player would not learn why play ended.
    if (std::optional<RunEnd> end = SamplePointOffScreen(*seen.windowRect, BoardOffset())) {
        return *end;
    }
    // A capture waits for the game's thread on Windows: a hung game would
    // hang cornerbot with it.
    seen.answer = desktop_.AskWindow(seen.window);
    switch (*seen.answer) {
        case TAnswer::Answered:
            break;
        case TAnswer::NoAnswer:
            return RunEnd{ended::NotAnswering{}};
        case TAnswer::Gone:
            return RunEnd{ended::GameMissing{}};
    }
    // The surface takes the window's size of this turn, so a first capture
    // of a small window does not spoil every later run, and a window that
    // has grown is captured whole, up to the largest surface.
    const TRect& rect = *seen.windowRect;
    seen.captureWidth = std::min(rect.Right - rect.Left, MaxCaptureSide);
    seen.captureHeight = std::min(rect.Bottom - rect.Top, MaxCaptureSide);
    mainWindow_.SetPictureSize(seen.captureWidth, seen.captureHeight);
    // Whether a capture drew anything is judged where the board is read.
    seen.capturedBy =
        desktop_.CaptureWindow(seen.window, seen.captureWidth, seen.captureHeight, BoardOffset());
    if (!seen.capturedBy) {
        // Told apart for the player: a game on the screen is not missing.
        if (desktop_.MeasureWindow(seen.window)) {
            return RunEnd{ended::CaptureFailed{}};
        }
        return RunEnd{ended::GameMissing{}};
    }
    // The new capture replaces the picture, and what was marked on the old.
    marks_ = {};
    mainWindow_.RepaintPicture(marks_);
    return GameInView{seen.window, rect};
}

// What no click of this run could get past, asked at its first turn: a game
// of higher rights drops every click (the player would read "the board did
// not change"), and one scaled otherwise takes them cells away from where
// the board was read.
std::optional<RunEnd> PlayLoop::GameRefusesCornerbot(const GameInView& game) {
    if (const TRights rights = desktop_.RightsOf(game.window); HigherRights(rights)) {
        return RunEnd{ended::HigherRights{rights}};
    }
    if (const TScaling scaling = desktop_.ScalingOf(game.window); ScaledOtherwise(scaling)) {
        return RunEnd{ended::ScaledOtherwise{scaling}};
    }
    return std::nullopt;
}

// A message point: the waiting window messages are dispatched, and a press
// of "Go" among them runs a nested run to its end in here.
std::optional<RunEnd> PlayLoop::AtMessagePoint() const {
    mainWindow_.DispatchMessages();
    if (guard_.Stopping()) {
        return RunEnd{ended::StoppedByOtherRun{}};
    }
    return std::nullopt;
}

// Reads the turn's board from the surface as it is now: a run nested in the message
// point before may have captured since, and its capture is the latest. At
// the outermost run's first look, a board that is not full at its usual
// place may lie elsewhere: the game window's frame decides where its client
// area, and the board in it, lies.
PlayLoop::Reading PlayLoop::ReadLatestCapture(const GameInView& game, RunState& run) {
    const bool firstLook = guard_.Depth() == 1 && !boardOffset_;
    std::optional<BoardColors> colors = desktop_.SampleCapture(BoardOffset());
    if (!colors) {
        // A nested run's capture failed and left nothing to read: the game
        // may have gone meanwhile, or the system ran short.
        if (!desktop_.MeasureWindow(game.window)) {
            return RunEnd{ended::GameMissing{}};
        }
        return TurnOver{};
    }
    TBoard board{};
    ReadBoard(*colors, board);
    std::optional<Cell> empty = FirstEmptyCell(board);
    // Where another window lies over the game, the screen copy shows it
    // (or black) instead of the tiles: say so rather than end silently.
    std::optional<RunEnd> covered = empty ? EmptyCellCovered(game, board, BoardOffset()) : std::nullopt;
    if (firstLook && !empty) {
        PlaceBoard(TPoint{});
    } else if (firstLook && !covered) {
        const Step<std::optional<TPoint>> look =
            LookForBoard(game, run, *empty, ColorAt(*colors, empty->column, empty->row));
        const auto* offset = std::get_if<std::optional<TPoint>>(&look);
        if (offset == nullptr || !*offset) {
            observer_->BoardRead(*colors, board);
            if (offset == nullptr) {
                return std::get<RunEnd>(look);
            }
            return TurnOver{};
        }
        PlaceBoard(**offset);
        colors = desktop_.SampleCapture(BoardOffset());
        if (!colors) {
            return TurnOver{};
        }
        ReadBoard(*colors, board);
        // Checked at the usual place before the capture; the board found
        // may reach past the screen's edge.
        if (std::optional<RunEnd> end = SamplePointOffScreen(game.windowRect, BoardOffset())) {
            observer_->BoardRead(*colors, board);
            return *end;
        }
        empty = FirstEmptyCell(board);
        covered = empty ? EmptyCellCovered(game, board, BoardOffset()) : std::nullopt;
    }
    observer_->BoardRead(*colors, board);
    if (!empty) {
        return board;
    }
    if (covered) {
        if (std::optional<Reading> changed = GameChangedSinceCapture(game)) {
            return *changed;
        }
        return *covered;
    }
    return RunEnd{ended::BoardNotFull{*empty, ColorAt(*colors, empty->column, empty->row)}};
}

// What the game did since the turn captured it, when a window seems to lie
// over its points: gone or minimised, the run ends as at the next look;
// hidden, moved or resized, the turn is over and the next one looks it up
// and captures it where it is. The
// points asked about are those of the game's place at the capture: a window
// found there after the game has left it (the desktop, say) is no cover.
// nullopt: the game is where the turn measured it.
std::optional<PlayLoop::Reading> PlayLoop::GameChangedSinceCapture(const GameInView& game) {
    const std::optional<TRect> now = desktop_.MeasureWindow(game.window);
    if (!now) {
        return RunEnd{ended::GameMissing{}};
    }
    if (desktop_.IsMinimized(game.window)) {
        return RunEnd{ended::Minimized{}};
    }
    // A window that closes is hidden before it goes; the next turn's lookup
    // tells.
    if (*now != game.windowRect || desktop_.FindWindowByTitle(GameWindowTitle) != game.window) {
        return TurnOver{};
    }
    return std::nullopt;
}

std::optional<Cell> PlayLoop::FirstEmptyCell(const TBoard& board) {
    return FirstCell([&board](Cell cell) { return CellAt(board, cell.column, cell.row) == 0; });
}

// The board near its usual place, in the capture and in the game window's
// client area. Found the first time, it is looked for again in a new
// capture a moment later (nullopt: the turn is over, the next one looks
// again); found there again, its offset. empty is the first cell that read
// as no tile at the usual place, and color its colour: where the run ends
// when there is no board.
//
// Another window over the board found, or over where it may lie when none
// is found, stops play as covered, as at the usual place: the player learns
// why, and cornerbot's own window goes behind the game and the turn starts
// again.
PlayLoop::Step<std::optional<TPoint>> PlayLoop::LookForBoard(const GameInView& game,
                                                             RunState& run,
                                                             Cell empty,
                                                             TColor color) {
    const auto noBoard = [&](ended::NearSearch search, TPoint foundAt = {}) {
        return RunEnd{ended::NoBoardNear{empty, color, search, foundAt}};
    };
    const std::optional<TRect> client = desktop_.ClientArea(game.window);
    const std::optional<CaptureImage> capture = desktop_.CopyCapture(BoardSearchWidth, BoardSearchHeight);
    if (!client || !capture) {
        return noBoard(ended::NearSearch::NoneHolds);
    }
    const TPoint corner{game.windowRect.Left, game.windowRect.Top};
    const TRect clientInCapture{client->Left - corner.x, client->Top - corner.y, client->Right - corner.x,
                                client->Bottom - corner.y};
    const BoardSearchResult found = FindBoardNear(*capture, clientInCapture);
    // Where a board may lie, in the client area: within the reach when none
    // was found, round the one found else. A window over part of a tile
    // moves the places that read as the board, and so their middle, without
    // lying over a sample point.
    const bool wasFound = found.outcome == BoardSearchOutcome::Found;
    const TPoint first =
        SamplePoint(1, 1, wasFound ? found.offset : TPoint{-BoardSearchReach, -BoardSearchReach});
    const TPoint last = SamplePoint(BoardSize, BoardSize,
                                    wasFound ? found.offset : TPoint{BoardSearchReach, BoardSearchReach});
    const TRect boardArea{first.x - CellPitch / 2, first.y - CellPitch / 2, last.x + CellPitch / 2 + 1,
                          last.y + CellPitch / 2 + 1};
    // Under Wine the screen copy shows what lies off the screen black: no
    // board is found there, and one cut by the screen's edge is found away
    // from where it lies.
    const std::optional<TPoint> offScreen = FirstPointIn(boardArea, clientInCapture, game.windowRect,
                                                         [&](TPoint at) { return !desktop_.OnScreen(at); });
    const std::optional<ended::Covered> covered =
        offScreen ? std::nullopt : WindowOver(game, boardArea, clientInCapture);
    if (offScreen || covered) {
        // Found since the capture, they may be the game's own doing: gone,
        // minimised or moved, it decides.
        if (const std::optional<Reading> changed = GameChangedSinceCapture(game)) {
            if (const auto* end = std::get_if<RunEnd>(&*changed)) {
                return *end;
            }
            return std::optional<TPoint>();
        }
        if (offScreen) {
            return RunEnd{ended::OffScreen{std::nullopt, *offScreen}};
        }
        // The board is not placed: the mark goes where the window was found.
        marks_.end = TPoint{covered->point.x - corner.x, covered->point.y - corner.y};
        mainWindow_.MarkPicture(marks_);
        return RunEnd{*covered};
    }
    if (!wasFound) {
        if (run.foundAt) {
            return noBoard(ended::NearSearch::Elsewhere, *run.foundAt);
        }
        return noBoard(found.outcome == BoardSearchOutcome::NotOneBlock ? ended::NearSearch::NotOneBlock
                                                                        : ended::NearSearch::NoneHolds);
    }
    if (!run.foundAt) {
        run.foundAt = found.offset;
        desktop_.Pause(LookAgainPause);
        return std::optional<TPoint>();
    }
    if (*run.foundAt != found.offset) {
        return noBoard(ended::NearSearch::Elsewhere, *run.foundAt);
    }
    return std::optional<TPoint>(found.offset);
}

// Covered at the first point of area in client where another window lies
// over the game.
std::optional<ended::Covered> PlayLoop::WindowOver(const GameInView& game,
                                                   const TRect& area,
                                                   const TRect& client) {
    WindowHandle there = 0;
    const std::optional<TPoint> point = FirstPointIn(area, client, game.windowRect, [&](TPoint at) {
        there = desktop_.WindowAt(at);
        return there != 0 && there != game.window;
    });
    if (!point) {
        return std::nullopt;
    }
    return ended::Covered{*point, there, std::nullopt};
}

void PlayLoop::PlaceBoard(TPoint offset) {
    boardOffset_ = offset;
    observer_->BoardPlaced(offset);
}

bool PlayLoop::RunState::MovesHadNoEffect(const TBoard& board) {
    if (!playedOn || *playedOn != board) {
        unchangedTurns = 0;
        return false;
    }
    return ++unchangedTurns >= MaxUnchangedTurns;
}

// OffScreen at the first cell whose sample point lies on no monitor.
std::optional<RunEnd> PlayLoop::SamplePointOffScreen(const TRect& windowRect, TPoint boardOffset) {
    const auto off = [&](Cell cell) {
        return !desktop_.OnScreen(CellToScreen(cell.column, cell.row, windowRect, boardOffset));
    };
    if (const std::optional<Cell> cell = FirstCell(off)) {
        return RunEnd{
            ended::OffScreen{*cell, CellToScreen(cell->column, cell->row, windowRect, boardOffset)}};
    }
    return std::nullopt;
}

// The move of this turn: the search's, or when it finds none after "找不到！"
// the run's last move again.
PlayLoop::Step<TRect> PlayLoop::ChooseMove(RunState& run, const TBoard& board) {
    const std::optional<TRect> found = FindRectangle(board);
    if (found) {
        run.lastMove = found;
    } else {
        TellPlayer(PlayerBox::Message, NoMoveText);
    }
    observer_->MoveChosen(found, run.lastMove);
    if (found) {
        return *found;
    }
    // With no earlier move in this run there is nothing to play again.
    if (!run.lastMove) {
        return RunEnd{ended::NoMove{}};
    }
    // A run nested in the box's own message loop may have stopped play.
    if (guard_.Stopping()) {
        return RunEnd{ended::StoppedByOtherRun{}};
    }
    return *run.lastMove;
}

// The four clicks with their pauses, each only where it is sure to land on
// the game; the run's end when play stopped before one.
std::optional<RunEnd> PlayLoop::PlayMove(const GameInView& game, const TRect& move, bool& moveBegun) {
    struct Corner {
        int column;
        int row;
        std::uint32_t pause;
    };
    const Corner corners[] = {
        {move.Left, move.Top, CornerPause},
        {move.Right, move.Top, CornerPause},
        {move.Left, move.Bottom, CornerPause},
        {move.Right, move.Bottom, MovePause},
    };
    // The player sees which tiles are being clicked, in the picture the move
    // was chosen from.
    marks_.corners.clear();
    for (const Corner& corner : corners) {
        marks_.corners.push_back(SamplePoint(corner.column, corner.row, BoardOffset()));
    }
    mainWindow_.MarkPicture(marks_);
    for (const Corner& corner : corners) {
        const TPoint point = CellToScreen(corner.column, corner.row, game.windowRect, BoardOffset());
        std::optional<RunEnd> refused = MouseTakenBack(point);
        if (!refused) {
            refused = GameRefusesClickAt(game, point);
        }
        if (refused) {
            const auto* covered = refused->As<ended::Covered>();
            if (covered != nullptr) {
                MarkEndAt(Cell{corner.column, corner.row});
            }
            observer_->ClickChecked({point, covered != nullptr ? covered->windowThere : 0, false});
            return refused;
        }
        moveBegun = true;
        if (std::optional<ended::CursorHeldAway> heldAway = ClickAt(desktop_, point)) {
            observer_->ClickChecked({point, 0, false});
            return RunEnd{*heldAway};
        }
        // Read back: the system clamps a point beyond the screen's edge, and
        // that is where the cursor stays.
        guard_.LeftCursorAt(desktop_.CursorPosition().value_or(point));
        std::optional<RunEnd> movedDuring = GameMovedDuringClick(game, point);
        observer_->ClickChecked({point, game.window, true, movedDuring.has_value()});
        if (movedDuring) {
            return movedDuring;
        }
        desktop_.Pause(corner.pause);
    }
    return std::nullopt;
}

// The game measured again right after a click, before its pause: a window
// that moved between the measuring before the click and the press may have
// taken the click on another cell, or let it land beside the board. The
// two measurings bracket the call that sends the click, not the game's
// reading of it: on Windows the system places injected input after the
// call has returned, and under Wine the press is queued before it returns
// but the game's thread places it on its client area when it reads it. A
// move just after this measuring can still go unseen, and the next
// click's check tells it. A window gone meanwhile is told by that check,
// or by the next turn's lookup.
std::optional<RunEnd> PlayLoop::GameMovedDuringClick(const GameInView& game, TPoint point) {
    const std::optional<TRect> now = desktop_.MeasureWindow(game.window);
    if (!now || *now == game.windowRect) {
        return std::nullopt;
    }
    return RunEnd{ended::GameMovedDuringClick{point, *now, game.windowRect}};
}

// MouseMoved when the cursor is no longer where cornerbot left it: the user
// has taken the mouse back. nextClick: the click it comes before, if any.
std::optional<RunEnd> PlayLoop::MouseTakenBack(std::optional<TPoint> nextClick) {
    const std::optional<TPoint>& leftAt = guard_.CursorLeftAt();
    if (!leftAt) {
        return std::nullopt;
    }
    const std::optional<TPoint> cursor = desktop_.CursorPosition();
    if (CursorStillAt(cursor, *leftAt)) {
        return std::nullopt;
    }
    return RunEnd{ended::MouseMoved{nextClick, cursor, *leftAt}};
}

// Why a click at point would not land on the game window where this turn
// measured it; nullopt when it would.
std::optional<RunEnd> PlayLoop::GameRefusesClickAt(const GameInView& game, TPoint point) {
    const std::optional<TRect> now = desktop_.MeasureWindow(game.window);
    if (!now) {
        return RunEnd{ended::GameClosedBeforeClick{point}};
    }
    if (*now != game.windowRect) {
        return RunEnd{ended::GameMoved{point, *now, game.windowRect}};
    }
    const WindowHandle there = desktop_.WindowAt(point);
    if (there != game.window) {
        return RunEnd{ended::Covered{point, there, std::nullopt}};
    }
    return std::nullopt;
}

// Covered when cornerbot's own main window lies at one of the move's click
// points: the board may have been read from it, and the clicks would land on
// it. Asked before the move is logged, so that a turn started again logs its
// move once.
std::optional<RunEnd> PlayLoop::MainWindowOverClickPoint(const GameInView& game, const TRect& move) {
    for (const int row : {move.Top, move.Bottom}) {
        for (const int column : {move.Left, move.Right}) {
            const TPoint point = CellToScreen(column, row, game.windowRect, BoardOffset());
            const WindowHandle there = desktop_.WindowAt(point);
            if (mainWindow_.IsMainWindow(there)) {
                return RunEnd{ended::Covered{point, there, std::nullopt}};
            }
        }
    }
    return std::nullopt;
}

// Covered when a cell that read as no tile has its sample point, on the
// screen and inside the game window, under another window: one that takes
// clicks there, or one the capture shows there that lets them through (a
// click-through overlay), which a copy from the screen shows black.
std::optional<RunEnd> PlayLoop::EmptyCellCovered(const GameInView& game,
                                                 const TBoard& board,
                                                 TPoint boardOffset) const {
    WindowHandle there = 0;
    const std::optional<Cell> cell = FirstCell([&](Cell empty) {
        const TPoint point = CellToScreen(empty.column, empty.row, game.windowRect, boardOffset);
        if (CellAt(board, empty.column, empty.row) != 0 || !Contains(game.windowRect, point)) {
            return false;
        }
        there = desktop_.WindowAt(point);
        if (there == game.window) {
            there = desktop_.WindowShownOver(game.window, point);
        }
        return there != 0 && there != game.window;
    });
    if (!cell) {
        return std::nullopt;
    }
    return RunEnd{
        ended::Covered{CellToScreen(cell->column, cell->row, game.windowRect, boardOffset), there, cell}};
}

// The picture marks the cell where the run ended, before its message is
// shown: the player sees where while reading why.
void PlayLoop::MarkEndAt(Cell cell) {
    marks_.end = SamplePoint(cell.column, cell.row, BoardOffset());
    mainWindow_.MarkPicture(marks_);
}

// Where a run's end becomes the message the user sees (the platform's
// errors and "找不到！" are told where they happen). Presses of "Go" made
// until a stop's message has been closed are the user's from before they
// knew play had stopped: they are dropped, those waiting in the queue here
// and those arriving meanwhile when they reach Play.
void PlayLoop::TellRunEnd(const RunEnd& end) {
    const RunEndFacts& facts = end.Facts();
    if (facts.message.empty()) {
        return;
    }
    TellPlayer(PlayerBox::Message, facts.message);
    if (facts.stopsPlay) {
        mainWindow_.DropWaitingPresses();
    }
}

// Once the user has asked to close the main window, the run's message boxes
// and the error box close by themselves: nobody is left to press their OK,
// and the program must get to its end. The run itself goes on until it ends
// by its own rules; the front end ends the program when the outermost run has
// returned. A box closed by the user may have made them move the mouse:
// the cursor is no longer where cornerbot left it.
void PlayLoop::TellPlayer(PlayerBox box, std::string_view text) {
    if (mainWindow_.CloseRequested()) {
        return;
    }
    switch (box) {
        case PlayerBox::Message:
            mainWindow_.ShowMessageBox(text);
            break;
        case PlayerBox::Error:
            mainWindow_.ShowErrorBox(text);
            break;
    }
    guard_.BoxClosed();
}

}  // namespace cornerbot
