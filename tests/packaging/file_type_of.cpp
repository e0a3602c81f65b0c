// Prints, for each file named, its MIME type and the type text Qt's file dialogs show for it
// (name<TAB>text, one line each): how the package's file types look to the program itself.
#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    const QGuiApplication app(argc, argv);
    const QMimeDatabase types;
    const QAbstractFileIconProvider dialogTypes;
    for (const QString& path : QGuiApplication::arguments().mid(1)) {
        const QFileInfo file(path);
        const QString line = types.mimeTypeForFile(file).name() + '\t' + dialogTypes.type(file);
        std::printf("%s\n", line.toUtf8().constData());
    }
    return 0;
}
