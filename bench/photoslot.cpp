// A 24-megapixel photograph loaded into a picture slot and stored: the slot's double click with
// the file chosen (read, JPEG at quality 25, post and list re-read) against djpeg piped into
// cjpeg -quality 25 on the same file, in the same run.
#include "benchmark.h"
#include "lang/messagetable.h"
#include "office.h"
#include "photos/jpegcodec.h"
#include "photos/pictureslots.h"
#include "property/propertydata.h"
#include "property/propertypage.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace hb;

namespace {

// A 6000 x 4000 picture with the detail of a photograph (gradients and grain), written as a
// camera would at quality 90.
QByteArray photograph() {
    // The picture is drawn in this process, so no sample file is needed, and the fixed seed gives
    // the same picture on every run.
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 6000, 4000);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(230, 190, 120));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(15);
    // Four thousand random rectangles, each up to 300 pixels a side, in random colours; OR-ing in
    // the top byte makes each colour fully opaque.
    for (int i = 0; i < 4000; ++i)
        painter.fillRect(int(random.bounded(6000)), int(random.bounded(4000)),
                         int(random.bounded(300)), int(random.bounded(300)),
                         QColor::fromRgb(random.generate() | 0xFF000000));
    painter.end();
    // Grain is added after painting: every channel of a pixel moves by the same amount in -12..11,
    // clamped to 0..255. For example, (250, 10, 100) with grain 8 becomes (255, 18, 108).
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] =
                qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                     std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return photos::encodeJpeg(image, 90);
}

void photoSlot(bench::Report& report) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(photograph()) < 0)
            qFatal("cannot write the photograph");
    }

    // The baseline is a full decode and re-encode at quality 25 through a shell pipe, the best of
    // three runs. A non-zero exit status from the pipe, which in sh is cjpeg's, aborts the
    // benchmark.
    const double pipe = bench::bestMilliseconds(3, [&] {
        QProcess shell;
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("djpeg '%1' | cjpeg -quality 25 > '%2'")
                                               .arg(file, dir.filePath("piped.jpg"))});
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
            qFatal("djpeg | cjpeg failed");
    });

    setup::InstallOptions options;
    options.demo = true;
    options.demoProperties = 10;
    // A demo office of only ten properties keeps the post and the list re-read small next to the
    // picture work.
    InstalledOffice office(options);
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database(settingsTable);
    property::PropertyData data;
    database.setTablesToOpen(data.tablesInOpenOrder());
    database.open();
    data.PropertyListQuery->open();
    lang::MessageTable messages;
    property::TPropertyPage page(data, messages);
    page.resize(680, 600);
    // PageControl3 is switched to TabSheet7 and the page is shown before the double click is
    // timed.
    page.PageControl3->setCurrentWidget(page.TabSheet7);
    page.show();
    widgets::ScriptedDialogs dialogs;

    // Each run queues the file as the answer to the next open-file dialog, so the double click
    // gets it without a user. The slot is timed as the best of three, like the pipe.
    const double slot = bench::bestMilliseconds(3, [&] {
        dialogs.answerOpenFile(file);
        page.pictures->ImageEnDBView1DblClick();
    });
    // A dialog error or an empty Image1 means the timed work did not store a picture, so the run
    // aborts instead of reporting a time.
    if (!dialogs.errors().isEmpty() ||
        data.PropertyTable->fieldByName(QStringLiteral("Image1"))->asBytes().isEmpty())
        qFatal("the picture was not stored");

    report.ratio(QStringLiteral("24-megapixel JPEG loaded into a slot and stored at quality 25"),
                 slot, QStringLiteral("djpeg | cjpeg -quality 25"), pipe, QStringLiteral("ms"),
                 1.3);
}

} // namespace

// Registered as "photoslot", the name given on the command line.
HB_BENCHMARK("photoslot", photoSlot);
