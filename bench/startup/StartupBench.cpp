// Orvane's start to its first painted window against a bare QMainWindow
// program of the same build, each a fresh process on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support/Ratio.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int kPairs = 30;

// Starts aProgram and waits until it says it has shown aWindowClass; the time
// is taken by the caller. Another window first (an error box) is a failure.
void StartUntilShown(const QString& aProgram, const QByteArray& aWindowClass,
                     const QProcessEnvironment& aEnvironment) {
  QProcess process;
  process.setProcessEnvironment(aEnvironment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(aProgram, {});
  QByteArray out;
  while (!out.contains('\n')) {
    if (!process.waitForReadyRead(30'000))
      throw std::runtime_error("no window from " + aProgram.toStdString());
    out += process.readAllStandardOutput();
  }
  process.waitForFinished(30'000);
  if (out != "shown " + aWindowClass + "\n")
    throw std::runtime_error(aProgram.toStdString() + " showed " + out.toStdString());
}

// aProgram against the bare window, each start a fresh process with private
// data, runtime and temporary folders.
void MeasureStart(benchmark::State& aState, const QString& aProgram, const std::string& aName) {
  orvane::test::TempDir home;
  for (const char* sub : {"data", "run", "tmp", "config", "state"})
    std::filesystem::create_directories(home / sub);
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "run").string()));
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
  environment.insert("XDG_STATE_HOME", QString::fromStdString((home / "state").string()));
  environment.insert("TMPDIR", QString::fromStdString((home / "tmp").string()));

  const QString bare = QString::fromUtf8(BARE_WINDOW_PROGRAM);
  orvane::bench::TRatio ratio;
  for (auto _ : aState) {
    try {
      // The first pair (not counted) also makes Orvane's data folder.
      ratio = orvane::bench::MeasurePairs(
          kPairs, 1, [&] { StartUntilShown(aProgram, "ui::TfrmMain", environment); },
          [&] { StartUntilShown(bare, "QMainWindow", environment); });
    } catch (const std::exception& e) {
      aState.SkipWithError(e.what());
      return;
    }
    aState.SetIterationTime(ratio.OursUs / 1e6);
  }
  orvane::bench::Report(aState, aName, ratio, 1.2);
}

void BM_OrvaneStartVsBareWindow(benchmark::State& state) {
  MeasureStart(state, QString::fromUtf8(ORVANE_START_PROGRAM), "start to first window, Orvane");
}
BENCHMARK(BM_OrvaneStartVsBareWindow)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OrvaneWithWebEngineStartVsBareWindow(benchmark::State& state) {
  MeasureStart(state, QString::fromUtf8(ORVANE_WEB_START_PROGRAM), "start, Qt WebEngine linked");
}
BENCHMARK(BM_OrvaneWithWebEngineStartVsBareWindow)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
