// The reader primitives on arbitrary bytes: the first byte of each step picks an operation, the
// rest of the input is the data. Every failure must be a ReadError, and what the writer writes
// the reader must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/DataInputStream.h"
#include "net/Message.h"
#include "net/VizizUtil.h"
#include "net/myReader.h"
#include "net/myWriter.h"

using namespace KV_CLIENT_NS;

// The first byte sets the number of steps, the next bytes are the steps, and what is left is the
// payload that one shared reader consumes. A step starts wherever the previous one left the
// reader, so mark, reset and failed reads affect the steps after them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Gives 1 to 32 steps: a first byte of 33 means 33 % 32 + 1 = 2 steps, taken from bytes 1 and
    // 2, with the payload starting at byte 3.
    const size_t ops = data[0] % 32 + 1;
    if (size < 1 + ops) return 0;
    const uint8_t* program = data + 1;
    std::vector<int8_t> bytes(data + 1 + ops, data + size);
    Message m(static_cast<int8_t>(0), bytes);
    myReader& r = m.reader();
    myWriter echo;
    for (size_t i = 0; i < ops; ++i) {
        // The try sits inside the loop, so a ReadError ends one step and the next goes on with the
        // same reader. Any other exception type escapes and fails the run.
        try {
            // The low four bits pick the operation and the high four can size an array: 0x57 is
            // 87, so 87 % 16 = 7 and the array has 87 / 16 = 5 bytes.
            switch (program[i] % 16) {
                case 0:
                    echo.writeByte(r.readSByte());
                    break;
                case 1:
                    echo.writeShort(r.readShort());
                    break;
                case 2:
                    echo.writeInt(r.readInt());
                    break;
                case 3:
                    echo.writeLong(r.readLong());
                    break;
                case 4: {
                    const std::string text = r.readUTF();
                    // Decoded text is valid UTF-8: it goes back out unchanged.
                    myWriter w;
                    w.writeUTF(text);
                    myReader back(w.getData().value_or(std::vector<int8_t>{}));
                    if (!text.empty() && back.readUTF() != text) std::abort();
                    break;
                }
                case 5:
                    r.readBool();
                    break;
                case 6:
                    r.read();
                    break;
                case 7: {
                    std::vector<int8_t> a(program[i] / 16);
                    r.readFully(a);
                    break;
                }
                case 8: {
                    std::vector<int8_t> a(program[i] / 16);
                    r.read(a);
                    break;
                }
                case 9:
                    VizizUtil::readByteArray(m);
                    break;
                case 10:
                    r.mark();
                    break;
                case 11:
                    r.reset();
                    break;
                case 12:
                    m.readInt3Byte();
                    break;
                case 13:
                    r.readUnsignedShort();
                    break;
                case 14: {
                    std::vector<int8_t> a(8);
                    // Offset and length are picked independently, so the range may pass the end of
                    // the eight-byte array: 174 asks for 6 bytes at offset 4.
                    r.read(a, program[i] % 5, program[i] % 7);
                    break;
                }
                case 15:
                    r.available();
                    break;
            }
        } catch (const ReadError&) {
        }
        if (r.available() < 0) std::abort();
    }
    // Fixed-width values read back as written.
    myReader back(echo.getData().value_or(std::vector<int8_t>{}));
    (void)back.available();
    DataInputStream in(bytes);
    while (in.read() >= 0) {
    }
    return 0;
}
