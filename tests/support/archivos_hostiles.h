#pragma once
// Files a clerk or another program may leave where the program reads: one this user
// may not read, and one of gigabytes that takes no room on the disk (sparse).
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// While it lives, this thread opens files as a user does, without the superuser's
// override of file permissions (the tests may run as root).
class SinAccesoDeSuperusuario {
public:
    SinAccesoDeSuperusuario()
    {
        syscall(SYS_capget, &cabecera_, antes_);
        __user_cap_data_struct sin[2] = {antes_[0], antes_[1]};
        sin[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &cabecera_, sin);
    }
    ~SinAccesoDeSuperusuario() { syscall(SYS_capset, &cabecera_, antes_); }
    SinAccesoDeSuperusuario(const SinAccesoDeSuperusuario &) = delete;
    SinAccesoDeSuperusuario &operator=(const SinAccesoDeSuperusuario &) = delete;

private:
    __user_cap_header_struct cabecera_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes_[2]{};
};

// A file of `tamano` bytes at `ruta` that takes no room on the disk (zeros never
// written), with the rights `modo`; false when it could not be made.
inline bool archivoDisperso(const QString &ruta, qint64 tamano, mode_t modo = 0644)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modo);
    if (fd < 0)
        return false;
    const bool hecho = ::ftruncate(fd, tamano) == 0 && ::fchmod(fd, modo) == 0;
    ::close(fd);
    return hecho;
}

} // namespace testsupport
