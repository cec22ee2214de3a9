// Links the photo views' QML test fixture into the QML test runner.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Dayloom_PhotosTestingPlugin)
