#pragma once

// A file system of its own for tests, a few KiB large (a tmpfs mounted on a
// temporary folder), so that a test can fill a disk for real or make it
// read-only and watch what the program does. Mounting needs root and a system
// that allows it; where the disk cannot be made, available() is false and the
// test skips (the injected faults of atomic_file cover the same ground).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

namespace divuzez::test {

class SmallDisk {
public:
    explicit SmallDisk(int kib = 64)
        : options_(QByteArray("size=") + QByteArray::number(kib) + "k") {
        if (dir_.isValid())
            mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                               options_.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Takes every free byte with a file of its own.
    void fill() const {
        QFile filler(file(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

    bool make_read_only() const {
        return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, options_.constData()) == 0;
    }

private:
    QTemporaryDir dir_;
    QByteArray options_;
    bool mounted_ = false;
};

} // namespace divuzez::test
