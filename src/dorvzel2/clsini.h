#pragma once
// ClsIni: reading and writing Windows INI files.
//
// Our own reader: sections and keys are compared without regard to letter
// case and outer blanks, section names may hold any character but "]" (also
// "|"), values are trimmed and lose one pair of surrounding double quotes,
// lines starting with ";" are comments, the first occurrence of a section and
// of a key wins. A missing file or key gives the default (no error); a file that
// cannot be read gives it too, its refusal shown once in the run. A UTF-8
// byte-order mark and CR LF line ends are accepted; the file is read as UTF-8
// when it is valid UTF-8, else in the ANSI code page (Windows-1252).
// A bare file name lies in the program folder; its letter case may differ
// from the file's (resolveProgramFile).
#include <QString>

namespace dorvzel2 {

class ClsIni {
public:
    QString LeerIni(const QString &file, const QString &section, const QString &key,
                    const QString &defaultValue = {}) const;

    // Sets key=value in the section (created at the end of the file when
    // missing, the key at the end of its section when missing), keeping every
    // other line, the file's encoding and its line ends. Line breaks in the
    // value become blanks. True when the file was written. A file that is there and
    // cannot be read, or may not be written (a file this user may not write,
    // or refused, see archivo_programa.h), is left as it is: its refusal is shown
    // once in the run, naming the file, and false comes back.
    bool EscribirIni(const QString &file, const QString &section, const QString &key,
                     const QString &value) const;
};

} // namespace dorvzel2
