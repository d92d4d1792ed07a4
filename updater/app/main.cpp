/*
 * Runs the window between log start and stop; the inner block destroys it first, so its teardown
 * can still log.
 */
#include <QApplication>

#include "framework/log/Log.h"
#include "updater/app/Upgrade.h"
#include "updater/core/UpgradeJob.h"

int main(int argc, char* argv[]) {
  vostra::TLog::StartFile(tarsel::LogFilePath(), vostra::lolInfo);
  int code = 0;
  {
    QApplication app(argc, argv);
    tarsel::TForm1 form;
    form.show();
    code = app.exec();
  }
  vostra::TLog::Stop();
  return code;
}
