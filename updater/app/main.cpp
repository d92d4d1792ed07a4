#include <QApplication>

#include "updater/app/Upgrade.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tarsel::TForm1 form;
  form.show();
  return app.exec();
}
