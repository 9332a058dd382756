// The board beside us: while the board keeps appending calls to its caller log, eight nodes run
// over that same log at once. Each run must end normally with a whole, well-formed bulletin of
// consecutive calls, and the log must afterwards hold every record the board wrote, in order:
// the program opens it shared, only reads it, and never holds the board up. Nodes that share
// one bulletin take turns at it, so that it is always the whole work of one run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

constexpr int NODES = 8;
constexpr int ROUNDS = 10;
constexpr int CALLS_BEFORE = 60;
// Far below the 2,097,119 bytes up to which record numbers fit 16 bits.
constexpr std::size_t LONGEST_LOG = 1'000'000;
const std::vector<std::string> HEADER_LINES = {"The board beside us"};

// Caller n of the board's day: the number in the name tells the calls apart.
Call caller(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "CALLER %06d", n);
  return Call{name};
}

int callerNumber(const std::string& entryLine) {
  return std::stoi(entryLine.substr(7, 6));
}

// The node's listing limit: a few entries for most nodes, every entry in the log for the last.
int listingLimit(int node) {
  return node == NODES ? -1 : 4 * node;
}

// The board: appends one call after another, each record in a write of its own, so that a run
// may find the newest call half written. It remembers every byte it wrote.
class Board {
 public:
  explicit Board(const std::string& logPath) {
    fd_ = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open the caller log");
    writer_ = std::thread([this] { appendCalls(); });
  }
  ~Board() { stop(); }
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Stops appending; gives back what was appended.
  const std::string& stop() {
    if (writer_.joinable()) {
      stopping_ = true;
      writer_.join();
      ::close(fd_);
    }
    return written_;
  }
  int callsWritten() const { return calls_; }

 private:
  void appendCalls() {
    for (int n = CALLS_BEFORE + 1; !stopping_; ++n) {
      if (CALLS_BEFORE * 3 * RECORD_SIZE + written_.size() >= LONGEST_LOG) break;
      std::string records = callRecords(caller(n));
      for (std::size_t at = 0; at < records.size(); at += RECORD_SIZE) {
        if (::write(fd_, records.data() + at, RECORD_SIZE) != static_cast<ssize_t>(RECORD_SIZE)) {
          ADD_FAILURE() << "the board could not append a record";
          return;
        }
        written_.append(records, at, RECORD_SIZE);
      }
      ++calls_;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  int fd_ = -1;
  std::thread writer_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> calls_{0};
  std::string written_;
};

// The bulletin of one node: whole and well formed, with the calls listed newest first and none
// left out between them, as many as the node's limit asks for.
void expectWholeBulletin(const ScratchDirectory& board, int node) {
  SCOPED_TRACE("node " + std::to_string(node));
  std::string bytes = board.readFile("BULL" + std::to_string(node) + ".TXT");
  BulletinParts parts = takeBulletinApart(bytes, HEADER_LINES);
  ASSERT_EQ(parts.fault, "");
  EXPECT_EQ(parts.blankLines, node % 3);
  ASSERT_FALSE(parts.entryLines.empty());
  int newest = callerNumber(parts.entryLines.front());
  EXPECT_GE(newest, CALLS_BEFORE);
  for (std::size_t i = 0; i < parts.entryLines.size(); ++i) {
    EXPECT_EQ(parts.entryLines[i], expectedEntryLine(caller(newest - static_cast<int>(i))));
  }
  // Calls of three records: the record after a listed call is its status record, a skip, so
  // a limit of n lists n calls.
  std::size_t expectedCount =
      listingLimit(node) < 0 ? static_cast<std::size_t>(newest) : listingLimit(node);
  EXPECT_EQ(parts.entryLines.size(), expectedCount);
}

TEST(BoardBeside, EightNodesRunWhileTheBoardAppendsToTheirCallerLog) {
  ScratchDirectory board;
  std::vector<Call> earlier;
  for (int n = 1; n <= CALLS_BEFORE; ++n)
    earlier.push_back(caller(n));
  const std::string logBefore = callerLog(earlier);
  board.writeFile("CALLERS.LOG", logBefore);
  board.writeFile("HEADER.TXT", HEADER_LINES.front() + "\r\n");
  for (int node = 1; node <= NODES; ++node) {
    board.writeFile(
        "CALL" + std::to_string(node) + ".CFG",
        configuration("CALLERS.LOG", "BULL" + std::to_string(node) + ".TXT", "HEADER.TXT",
                      std::to_string(listingLimit(node)), std::to_string(node % 3)));
  }

  Board writer(board.at("CALLERS.LOG"));
  for (int round = 1; round <= ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<ProgramEnding> endings(NODES);
    std::vector<std::thread> runs;
    for (int node = 1; node <= NODES; ++node) {
      runs.emplace_back([&, node] {
        ProgramCommand command{{std::to_string(node)}, board.path()};
        command.timeout = std::chrono::milliseconds(10000);
        endings[static_cast<std::size_t>(node - 1)] = runWithoutTerminal(command);
      });
    }
    for (std::thread& run : runs)
      run.join();
    for (int node = 1; node <= NODES; ++node) {
      const ProgramEnding& ending = endings[static_cast<std::size_t>(node - 1)];
      ASSERT_TRUE(ending.ended) << "node " << node;
      EXPECT_EQ(ending.exitStatus, 0) << "node " << node;
      EXPECT_EQ(ending.standardOutput, "") << "node " << node;
      expectWholeBulletin(board, node);
    }
  }
  const std::string& appended = writer.stop();

  EXPECT_GT(writer.callsWritten(), 0);
  // Nothing the board wrote is lost, changed or out of order, and nothing else was added.
  std::string log = board.readFile("CALLERS.LOG");
  EXPECT_EQ(log.size(), logBefore.size() + appended.size());
  EXPECT_TRUE(log == logBefore + appended);
}

constexpr int SHARING_NODES = 32;
constexpr int SHARING_ROUNDS = 20;

// Every node of the board writes the one bulletin, each with its own listing limit and count of
// empty lines, so that a bulletin mixed from two runs shows. The board reads the bulletin while
// the runs write it, as it would to show it to a caller.
TEST(BoardBeside, ThirtyTwoNodesTakeTurnsAtOneBulletinWhileTheBoardAppends) {
  ScratchDirectory board;
  std::vector<Call> earlier;
  for (int n = 1; n <= CALLS_BEFORE; ++n)
    earlier.push_back(caller(n));
  board.writeFile("CALLERS.LOG", callerLog(earlier));
  board.writeFile("HEADER.TXT", HEADER_LINES.front() + "\r\n");
  board.writeFile("BULLETIN.TXT", "");
  for (int node = 1; node <= SHARING_NODES; ++node) {
    board.writeFile("CALL" + std::to_string(node) + ".CFG",
                    configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", std::to_string(node),
                                  std::to_string(node % 3)));
  }

  Board writer(board.at("CALLERS.LOG"));
  for (int round = 1; round <= SHARING_ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<ProgramEnding> endings(SHARING_NODES);
    std::vector<std::thread> runs;
    std::atomic<bool> running{true};
    std::thread reader([&] {
      while (running)
        board.readFile("BULLETIN.TXT");
    });
    for (int node = 1; node <= SHARING_NODES; ++node) {
      runs.emplace_back([&, node] {
        ProgramCommand command{{std::to_string(node)}, board.path()};
        endings[static_cast<std::size_t>(node - 1)] = runWithoutTerminal(command);
      });
    }
    for (std::thread& run : runs)
      run.join();
    running = false;
    reader.join();
    for (int node = 1; node <= SHARING_NODES; ++node) {
      const ProgramEnding& ending = endings[static_cast<std::size_t>(node - 1)];
      ASSERT_TRUE(ending.ended) << "node " << node;
      EXPECT_EQ(ending.exitStatus, 0) << "node " << node;
    }
    BulletinParts parts = takeBulletinApart(board.readFile("BULLETIN.TXT"), HEADER_LINES);
    ASSERT_EQ(parts.fault, "");
    ASSERT_FALSE(parts.entryLines.empty());
    ASSERT_LE(parts.entryLines.size(), static_cast<std::size_t>(SHARING_NODES));
    // The node that wrote it listed as many calls as its number.
    EXPECT_EQ(parts.blankLines, static_cast<int>(parts.entryLines.size() % 3));
    int newest = callerNumber(parts.entryLines.front());
    for (std::size_t i = 0; i < parts.entryLines.size(); ++i) {
      EXPECT_EQ(parts.entryLines[i], expectedEntryLine(caller(newest - static_cast<int>(i))));
    }
  }
  writer.stop();
}

// A board that has appended only part of its newest record: the run reads the rest as bytes of
// value 0, and the bulletin holds them as spaces.
TEST(BoardBeside, AHalfWrittenNewestRecordReachesTheBulletinWithoutNulBytes) {
  ScratchDirectory node;
  const Call call{"HALF WRITTEN"};
  std::string log = callRecords(call);
  log.resize(log.size() - 20);
  node.writeFile("CALLERS.LOG", log);
  node.writeFile("HEADER.TXT", HEADER_LINES.front() + "\r\n");
  node.writeFile("CALL1.CFG",
                 configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "10", "0"));

  ProgramEnding ending = runWithoutTerminal({{"1"}, node.path()});

  ASSERT_TRUE(ending.ended);
  std::string bulletin = node.readFile("BULLETIN.TXT");
  EXPECT_EQ(bulletin.find('\0'), std::string::npos);
  // The record ends after "CASPER, WY,": the city runs on into the missing bytes, which fill
  // its columns as spaces, and there is no speed.
  std::string line = expectedEntryLine(call).substr(0, 46) + ",";
  line.resize(60, ' ');
  EXPECT_EQ(bulletin, expectedBulletin(HEADER_LINES, {line}, 0));
}

}  // namespace
}  // namespace quorlist::e2e
