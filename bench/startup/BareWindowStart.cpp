// The least Qt program with a main window: the anchor of Orvane's start.
#include <QApplication>
#include <QMainWindow>

#include "bench/startup/ShownProbe.h"

int main(int argc, char** argv) {
  orvane::bench::AddShownProbe();
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bare");
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
