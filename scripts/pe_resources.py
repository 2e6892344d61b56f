"""Reading and replacing one named resource of a 32- or 64-bit PE image, for the signing tools.

A signed setup.exe must carry a signed uninstaller, and signing makes the uninstaller longer, so
its resource is replaced by bytes of another length: the resource section grows (or shrinks) in
place, the resource data after it moves with it, and the sections after the resource section
(the base relocations) move by whole pages, their data directories following. Only what a
resource editor must change is changed; an image laid out any other way is refused.
"""
import struct

_RESOURCE_DIRECTORY = 2
_SECURITY_DIRECTORY = 4


class ResourceError(Exception):
    pass


def _align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


class _Image:
    def __init__(self, data):
        self.data = bytearray(data)
        if self.data[:2] != b"MZ":
            raise ResourceError("not a PE image (no MZ header)")
        (self.pe,) = self._unpack("<I", 0x3C)
        if self.data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ResourceError("not a PE image (no PE signature)")
        self.section_count, = self._unpack("<H", self.pe + 6)
        optional_size, = self._unpack("<H", self.pe + 20)
        self.optional = self.pe + 24
        magic, = self._unpack("<H", self.optional)
        if magic not in (0x10B, 0x20B):
            raise ResourceError("unknown optional header")
        self.directories = self.optional + (96 if magic == 0x10B else 112)
        self.section_table = self.optional + optional_size
        self.section_alignment, self.file_alignment = self._unpack("<II", self.optional + 32)

    def _unpack(self, fmt, offset):
        if offset < 0 or offset + struct.calcsize(fmt) > len(self.data):
            raise ResourceError(f"truncated image at offset {offset}")
        return struct.unpack_from(fmt, self.data, offset)

    def directory(self, index):
        return self._unpack("<II", self.directories + 8 * index)

    def set_directory(self, index, address, size):
        struct.pack_into("<II", self.data, self.directories + 8 * index, address, size)

    def sections(self):
        """[(header offset, virtual size, virtual address, raw size, raw offset)]"""
        found = []
        for index in range(self.section_count):
            header = self.section_table + 40 * index
            found.append((header, *self._unpack("<IIII", header + 8)))
        return found


def _walk(image, section_offset, rva_base, directory, depth, path, found, structures):
    """Collects every data entry as (path, entry offset in the file, data rva, size)."""
    offset = section_offset + directory
    named, ids = image._unpack("<HH", offset + 12)
    structures.append((directory, directory + 16 + 8 * (named + ids)))
    for index in range(named + ids):
        name, target = image._unpack("<II", offset + 16 + 8 * index)
        if name & 0x80000000:
            name_offset = section_offset + (name & 0x7FFFFFFF)
            length, = image._unpack("<H", name_offset)
            structures.append((name & 0x7FFFFFFF, (name & 0x7FFFFFFF) + 2 + 2 * length))
            label = bytes(image.data[name_offset + 2:name_offset + 2 + 2 * length]).decode("utf-16-le").upper()
        else:
            label = f"#{name}"
        if target & 0x80000000:
            if depth >= 3:
                raise ResourceError("resource tree deeper than type, name and language")
            _walk(image, section_offset, rva_base, target & 0x7FFFFFFF, depth + 1, path + [label], found, structures)
        else:
            structures.append((target, target + 16))
            data_rva, size = image._unpack("<II", section_offset + target)
            found.append((path + [label], section_offset + target, data_rva, size))


def _resources(image):
    rva, size = image.directory(_RESOURCE_DIRECTORY)
    if rva == 0 or size == 0:
        raise ResourceError("the image has no resources")
    for index, (header, virtual_size, address, raw_size, raw_offset) in enumerate(image.sections()):
        if address == rva:
            found, structures = [], []
            _walk(image, raw_offset, address, 0, 1, [], found, structures)
            return index, found, structures
    raise ResourceError("the resource directory does not start a section")


def read_resource(data, type_name, name):
    """The bytes of resource `name` of type `type_name` (names compare without letter case)."""
    image = _Image(data)
    index, found, _ = _resources(image)
    _, _, address, _, raw_offset = image.sections()[index]
    for path, _, data_rva, size in found:
        if path[:2] == [type_name.upper(), name.upper()]:
            start = raw_offset + data_rva - address
            return bytes(image.data[start:start + size])
    raise ResourceError(f"the image has no resource {type_name}/{name}")


def replace_resource(data, type_name, name, replacement):
    """The image `data` with the bytes of resource `name` of type `type_name` replaced."""
    image = _Image(data)
    if image.directory(_SECURITY_DIRECTORY)[1]:
        raise ResourceError("the image is signed: remove its signature before changing its resources")
    index, found, structures = _resources(image)
    sections = image.sections()
    header, virtual_size, address, raw_size, raw_offset = sections[index]
    matches = [entry for entry in found if entry[0][:2] == [type_name.upper(), name.upper()]]
    if len(matches) != 1:
        raise ResourceError(f"the image has {len(matches)} resources {type_name}/{name}, not one")
    _, entry_offset, old_rva, old_size = matches[0]
    old_start = old_rva - address
    old_end = old_start + old_size
    # The tree's own records must all come before the data that moves.
    if any(end > old_start for _, end in structures):
        raise ResourceError("resource records follow the resource's data")
    delta = _align(len(replacement), 8) - _align(old_size, 8)
    # Every piece of data after the replaced one moves by delta.
    for _, offset, data_rva, size in found:
        if data_rva > old_rva:
            struct.pack_into("<I", image.data, offset, data_rva + delta)
    struct.pack_into("<II", image.data, entry_offset, old_rva, len(replacement))
    content = bytes(image.data[raw_offset:raw_offset + min(raw_size, virtual_size)]).ljust(virtual_size, b"\0")
    new_content = (content[:old_start] + replacement.ljust(_align(len(replacement), 8), b"\0") +
                   content[_align(old_end, 8):])
    new_virtual_size = virtual_size + delta
    new_raw_size = _align(new_virtual_size, image.file_alignment)
    file_growth = new_raw_size - raw_size
    memory_growth = _align(new_virtual_size, image.section_alignment) - _align(virtual_size, image.section_alignment)

    later = sections[index + 1:]
    if any(s[4] < raw_offset or s[2] < address for s in later if s[3]):
        raise ResourceError("a section after the resources lies before them")
    tail_start = raw_offset + raw_size
    overlay = bytes(image.data[tail_start:])
    result = bytearray(image.data[:raw_offset]) + new_content.ljust(new_raw_size, b"\0") + overlay
    image.data = result
    struct.pack_into("<II", image.data, header + 8, new_virtual_size, address)
    struct.pack_into("<II", image.data, header + 16, new_raw_size, raw_offset)
    for later_header, _, later_address, later_raw_size, later_raw_offset in later:
        struct.pack_into("<I", image.data, later_header + 12, later_address + memory_growth)
        if later_raw_size:
            struct.pack_into("<I", image.data, later_header + 20, later_raw_offset + file_growth)
    # Data directories that point into the moved sections follow them; the resources' own grows.
    moved_from = address + _align(virtual_size, image.section_alignment)
    for directory in range(16):
        if directory == _SECURITY_DIRECTORY:
            continue
        rva, size = image.directory(directory)
        if directory == _RESOURCE_DIRECTORY:
            image.set_directory(directory, rva, size + delta)
        elif rva >= moved_from:
            image.set_directory(directory, rva + memory_growth, size)
    size_of_initialized, = image._unpack("<I", image.optional + 8)
    struct.pack_into("<I", image.data, image.optional + 8, size_of_initialized + file_growth)
    size_of_image, = image._unpack("<I", image.optional + 56)
    struct.pack_into("<I", image.data, image.optional + 56, size_of_image + memory_growth)
    # The checksum no longer holds; signing computes it anew, and a program runs without one.
    struct.pack_into("<I", image.data, image.optional + 64, 0)
    return bytes(image.data)
