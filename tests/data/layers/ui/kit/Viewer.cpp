#include <QWebEngineView>

#include "ui/web/WebHost.h"
