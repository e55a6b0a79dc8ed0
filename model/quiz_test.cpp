#include "model/quiz.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// An input file with bytes that tell their place: byte i is 'a' + i % 26.
struct InputFile {
    std::string bytes;
    int fd = -1;

    explicit InputFile(size_t size) {
        for (size_t i = 0; i < size; ++i)
            bytes += static_cast<char>('a' + i % 26);
        FILE* file = tmpfile();
        fwrite(bytes.data(), 1, bytes.size(), file);
        fflush(file);
        fd = dup(fileno(file));
        fclose(file);
    }
    ~InputFile() { close(fd); }
};

// Placed once per test program: the storage keeps its input for the rest of the process.
TEST(PlaceInput, TextsFromTheInputAreKeptWhereTheyLie) {
    resetQuiz();
    InputFile file(100000);
    const size_t offset = 5000;  // not at a page of the file
    std::string_view input = placeInput(file.fd, offset, file.bytes.size() - offset);
    ASSERT_EQ(input, std::string_view(file.bytes).substr(offset));
    EXPECT_TRUE(placeInput(file.fd, 0, file.bytes.size()).empty()) << "placed twice";

    Text inside = keepText(input.substr(1234, 40));
    EXPECT_EQ(inside.data(), input.data() + 1234);  // not copied
    EXPECT_EQ(inside.view(), input.substr(1234, 40));
    EXPECT_EQ(keepText(input.substr(input.size())).size(), 0u);

    std::string elsewhere = "a text typed elsewhere";
    Text copied = keepText(elsewhere);
    EXPECT_NE(copied.data(), elsewhere.data());
    EXPECT_EQ(copied.view(), elsewhere);

    // The quiz's own bytes go after the input, and the input stays as it was.
    int64_t points[] = {1, -2, 3};
    List<int64_t> kept = keepList(points);
    EXPECT_GT(reinterpret_cast<const char*>(kept.data()), input.data() + input.size());
    EXPECT_EQ(kept[1], -2);
    EXPECT_EQ(input, std::string_view(file.bytes).substr(offset));

    // Another program cuts the file short: what is gone reads as zero bytes, and the program
    // goes on.
    ASSERT_EQ(ftruncate(file.fd, offset + 50000), 0);
    EXPECT_EQ(input[49000], file.bytes[offset + 49000]);
    EXPECT_EQ(input[60000], '\0');
    EXPECT_EQ(input[input.size() - 1], '\0');
    EXPECT_EQ(inside.view(), std::string_view(file.bytes).substr(offset + 1234, 40));
}

}  // namespace
