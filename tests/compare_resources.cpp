// compare_resources A B: whether two resource files hold the same picture or
// sound, within what another processor's rounding may change (pictures as
// tests/support/pictures.h says; the music's 16-bit samples by at most one
// level). Status 0 when they do; otherwise 1 and one line saying how they differ.
#include "tests/support/pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

// The canonical 44-byte header of 16-bit PCM, then the samples.
constexpr qsizetype wave_header = 44;

bool same_sound(const QByteArray& a, const QByteArray& b, QString* why)
{
    if (a.size() != b.size() || a.size() < wave_header || a.left(wave_header) != b.left(wave_header) ||
        a.size() % 2 != 0) {
        *why = QStringLiteral("not the same kind or length of sound");
        return false;
    }
    for (qsizetype i = wave_header; i + 1 < a.size(); i += 2) {
        const auto sample = [](const QByteArray& w, qsizetype at) {
            return int(qint16(quint16(quint8(w[at])) | quint16(quint8(w[at + 1])) << 8));
        };
        if (std::abs(sample(a, i) - sample(b, i)) > 1) {
            *why = QStringLiteral("sample %1 differs by more than one level").arg((i - wave_header) / 2);
            return false;
        }
    }
    return true;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_resources A B\n");
        return 2;
    }
    const QString a = QString::fromLocal8Bit(argv[1]);
    const QString b = QString::fromLocal8Bit(argv[2]);
    QString why;
    bool same = false;
    if (a.endsWith(QLatin1String(".png")) || a.endsWith(QLatin1String(".ico")))
        same = test_support::same_picture_files(a, b, &why);
    else if (a.endsWith(QLatin1String(".wav")))
        same = same_sound(contents(a), contents(b), &why);
    else if (!(same = QFile::exists(a) && contents(a) == contents(b)))
        why = QStringLiteral("the bytes differ");
    if (!same)
        std::fprintf(stderr, "%s\n", qPrintable(why));
    return same ? 0 : 1;
}
