// The system's errors in Russian, with the system's own words and the number for the rest.
#include "system_error_text.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

TEST(SystemErrorText, GivesRussianTextsForWhatTheProgramsMeet) {
    EXPECT_EQ(SystemErrorText(ENOSPC), "нет места на диске");
    EXPECT_EQ(SystemErrorText(EMFILE), "у программы открыто слишком много файлов");
    EXPECT_EQ(SystemErrorText(ENFILE), "в системе открыто слишком много файлов");
    EXPECT_EQ(SystemErrorText(ENOTDIR), "часть пути — не папка");
    EXPECT_EQ(SystemErrorText(EWOULDBLOCK), SystemErrorText(EAGAIN));
}

// Every value a file or device call can give has a Russian text: none falls back.
TEST(SystemErrorText, LeavesNoCommonValueInEnglish) {
    for (int error : {EPERM,      ENOENT,  EINTR,     EIO,          ENXIO,    EBADF,   EAGAIN,
                      ENOMEM,     EACCES,  EBUSY,     EEXIST,       EXDEV,    ENODEV,  ENOTDIR,
                      EISDIR,     EINVAL,  ENFILE,    EMFILE,       ENOTTY,   ETXTBSY, EFBIG,
                      ENOSPC,     EROFS,   EMLINK,    ENAMETOOLONG, ENOLCK,   ELOOP,   EOVERFLOW,
                      EOPNOTSUPP, ENOTSUP, ETIMEDOUT, EDQUOT,       ENOMEDIUM}) {
        const std::string text = SystemErrorText(error);
        EXPECT_EQ(text.find("ошибка " + std::to_string(error)), std::string::npos)
            << error << ": " << text;
        EXPECT_GT(static_cast<unsigned char>(text[0]), 0x7F) << error << ": " << text;
    }
}

TEST(SystemErrorText, OthersKeepTheSystemsWordsAndTheNumber) {
    EXPECT_EQ(SystemErrorText(EREMOTEIO), "ошибка 121 (Remote I/O error)");
    EXPECT_EQ(SystemErrorText(100000), "ошибка 100000 (неизвестная)");
}
