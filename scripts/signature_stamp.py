"""A distribution channel stamped into a signed setup.exe without its signing key.

Authenticode hashes every byte of an image but three pieces: the PE checksum, the certificate
table's data directory entry, and the certificate table itself. The table holds one
WIN_CERTIFICATE, the signature: a PKCS#7 ContentInfo around a SignedData, whose certificate set
is not covered by the signature either (it only carries certificates a verifier may use to build
the signer's chain). The stamp is one more certificate in that set: a small X.509-shaped
certificate, signed by nobody and issued to nobody, whose extension STAMP_EXTENSION_OID holds the
channel id as a UTF8String. Everything the signer signed stays byte for byte as it was, so the
copy verifies with the same signer; the checksum, the directory entry's size, the WIN_CERTIFICATE
length and the DER lengths around the set are written anew, and the table is padded with zero
bytes to a multiple of eight and ends the file (Windows' certificate padding check refuses
anything else there).

A copy that already carries a stamp loses it before the new one goes in, and the set keeps DER's
order (elements sorted by their encodings), so stamping a stamped copy gives the bytes stamping
the original once gives. The stamp is not signed: it says where a copy was handed out, and the
installer trusts it with nothing more than the channel it reports.

    SignedImage(data).stamped(channel)   # the stamped copy's bytes, or StampError
"""
import struct

from channel_id import StampError, check_channel


def _oid(dotted):
    """The DER encoding (tag, length, content) of an object identifier."""
    arcs = [int(arc) for arc in dotted.split(".")]
    content = bytearray()
    for arc in [40 * arcs[0] + arcs[1], *arcs[2:]]:
        piece = [arc & 0x7F]
        while arc > 0x7F:
            arc >>= 7
            piece.append(0x80 | (arc & 0x7F))
        content += bytes(reversed(piece))
    return _tlv(0x06, bytes(content))


def _tlv(tag, content):
    length = len(content)
    if length < 0x80:
        return bytes([tag, length]) + content
    size = length.to_bytes((length.bit_length() + 7) // 8, "big")
    return bytes([tag, 0x80 | len(size)]) + size + content


# An object identifier of our own, below the arc for identifiers made from a UUID (2.25), so it
# needs no registration and clashes with nobody's.
STAMP_EXTENSION_OID = "2.25.317363504662677567652667576180894250075"
_STAMP_EXTENSION = _oid(STAMP_EXTENSION_OID)
_SIGNED_DATA = _oid("1.2.840.113549.1.7.2")
_COMMON_NAME = _oid("2.5.4.3")
_ED25519 = _oid("1.3.101.112")
# What the stamp certificate calls itself, as subject and issuer, in any certificate viewer.
STAMP_SUBJECT = "Quillo channel stamp (unsigned)"

_SECURITY_DIRECTORY = 4
_WIN_CERT_REVISION_2 = 0x0200
_WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
_SEQUENCE, _SET, _INTEGER, _CONTEXT_0, _CONTEXT_3 = 0x30, 0x31, 0x02, 0xA0, 0xA3


def _element(data, at, end, what):
    """(tag, content start, element end) of the DER element at `at`, which must end by `end`."""
    if end - at < 2:
        raise StampError(f"{what} is cut short")
    tag, first = data[at], data[at + 1]
    if tag & 0x1F == 0x1F:
        raise StampError(f"{what} holds a tag number no signature uses")
    if first < 0x80:
        length, content = first, at + 2
    else:
        count = first & 0x7F
        if count == 0 or count > 4:
            raise StampError(f"{what} holds a length DER does not allow")
        if at + 2 + count > end:
            raise StampError(f"{what} is cut short")
        length, content = int.from_bytes(data[at + 2:at + 2 + count], "big"), at + 2 + count
    if content + length > end:
        raise StampError(f"{what} is longer than the structure holding it")
    return tag, content, content + length


def _elements(data, start, end, what):
    """[(tag, element bytes, content start, element end)] of the elements filling data[start:end]."""
    found = []
    while start < end:
        tag, content, element_end = _element(data, start, end, what)
        found.append((tag, data[start:element_end], content, element_end))
        start = element_end
    return found


def _is_stamp(certificate):
    """Whether a certificate of the set is a stamp: it has the stamp's extension."""
    try:
        _, tbs_start, tbs_end = _element(certificate, 0, len(certificate), "a certificate")
        _, tbs_content, tbs_end = _element(certificate, tbs_start, tbs_end, "a certificate")
        for tag, _, content, end in _elements(certificate, tbs_content, tbs_end, "a certificate"):
            if tag != _CONTEXT_3:
                continue
            _, extensions, extensions_end = _element(certificate, content, end, "a certificate")
            for _, _, extension, extension_end in _elements(certificate, extensions, extensions_end, "a certificate"):
                if certificate[extension:extension + len(_STAMP_EXTENSION)] == _STAMP_EXTENSION:
                    return True
    except StampError:
        pass  # a certificate this reading cannot follow is nobody's stamp, and stays as it is
    return False


def stamp_certificate(channel):
    """The certificate carrying `channel`: a version 3 X.509 certificate, self-issued, whose key is
    32 zero bytes and whose signature is empty, so nothing can ever verify with it or against it."""
    name = _tlv(_SEQUENCE, _tlv(_SET, _tlv(_SEQUENCE, _COMMON_NAME + _tlv(0x0C, STAMP_SUBJECT.encode()))))
    algorithm = _tlv(_SEQUENCE, _ED25519)
    extension = _tlv(_SEQUENCE, _STAMP_EXTENSION + _tlv(0x04, _tlv(0x0C, channel.encode("ascii"))))
    tbs = _tlv(_SEQUENCE, b"".join([
        _tlv(_CONTEXT_0, _tlv(_INTEGER, b"\x02")),  # version 3, the first with extensions
        _tlv(_INTEGER, b"\x01"),
        algorithm,
        name,
        _tlv(_SEQUENCE, _tlv(0x17, b"700101000000Z") + _tlv(0x17, b"491231235959Z")),
        name,
        _tlv(_SEQUENCE, algorithm + _tlv(0x03, bytes(33))),
        _tlv(_CONTEXT_3, _tlv(_SEQUENCE, extension)),
    ]))
    return _tlv(_SEQUENCE, tbs + algorithm + _tlv(0x03, b"\x00"))


def _align8(value):
    return (value + 7) & ~7


def _sum_words(data, at):
    """The sum of data's 16-bit little-endian words as it would count at file offset `at`, modulo
    0xFFFF: since 0x10000 is 1 modulo 0xFFFF, the whole run is one little-endian number."""
    return int.from_bytes(data, "little") * (0x100 if at % 2 else 1) % 0xFFFF


def _pe_checksum(word_sum, length):
    # The checksum folds the sum of the image's words into 16 bits with end-around carries (which
    # keeps it modulo 0xFFFF, never 0 for an image that is not all zeros) and adds the length.
    return ((word_sum % 0xFFFF or 0xFFFF) + length) & 0xFFFFFFFF


class SignedImage:
    """A signed setup.exe read once, from which copies stamped with a channel are made. Raises
    StampError for an image that is not signed or whose signature this cannot take apart."""

    def __init__(self, data):
        data = bytes(data)
        self._read_headers(data)
        table = data[self._table_at:]
        length, revision, kind = struct.unpack_from("<IHH", table)
        if revision != _WIN_CERT_REVISION_2 or kind != _WIN_CERT_TYPE_PKCS_SIGNED_DATA:
            raise StampError("the certificate table does not hold an Authenticode signature"
                             f" (revision {revision:#06x}, type {kind:#06x})")
        if length < 8 or length > len(table):
            raise StampError(f"the signature's length {length} does not fit its certificate table of {len(table)} bytes")
        if _align8(length) != len(table):
            raise StampError("the certificate table holds more than the one signature")
        self._read_signature(table[8:length])
        if any(table[8 + self._signature_length:]):
            raise StampError("the certificate table holds bytes other than zeros after the signature")
        # Everything before the table is kept; the two header fields that change are counted as
        # zeros in its checksum and added for each copy.
        head = bytearray(data[:self._entry_at + 8])
        struct.pack_into("<I", head, self._checksum_at, 0)
        struct.pack_into("<I", head, self._entry_at + 4, 0)
        self._head = bytes(head)
        self._middle = data[len(head):self._table_at]
        self._word_sum = (_sum_words(self._head, 0) + _sum_words(self._middle, len(head))) % 0xFFFF

    def _read_headers(self, data):
        if len(data) < 0x40 or data[:2] != b"MZ":
            raise StampError("the file is not a PE image (no MZ header)")
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if pe + 26 > len(data) or data[pe:pe + 4] != b"PE\0\0":
            raise StampError("the file is not a PE image (no PE header)")
        (magic,) = struct.unpack_from("<H", data, pe + 24)
        fixed = {0x10B: 96, 0x20B: 112}.get(magic)
        if fixed is None:
            raise StampError("the PE image has an optional header of an unknown kind")
        self._checksum_at = pe + 24 + 64
        self._entry_at = pe + 24 + fixed + 8 * _SECURITY_DIRECTORY
        if self._entry_at + 8 > len(data):
            raise StampError("the PE image's headers are cut short")
        (directories,) = struct.unpack_from("<I", data, pe + 24 + fixed - 4)
        offset, size = struct.unpack_from("<II", data, self._entry_at) if directories > _SECURITY_DIRECTORY else (0, 0)
        if offset == 0 or size == 0:
            raise StampError("the file is not signed (it has no certificate table)")
        if offset + size != len(data):
            raise StampError(f"the certificate table (offset {offset}, {size} bytes) does not end the file"
                             f" of {len(data)} bytes")
        if offset % 8 or offset < self._entry_at + 8 or size < 8:
            raise StampError(f"the certificate table (offset {offset}, {size} bytes) is not where a signature can be")
        self._table_at = offset

    def _read_signature(self, signature):
        what = "the signature"
        tag, content, end = _element(signature, 0, len(signature), what)
        self._signature_length = end
        outer = _elements(signature, content, end, what)
        if tag != _SEQUENCE or [e[0] for e in outer] != [0x06, _CONTEXT_0] or outer[0][1] != _SIGNED_DATA:
            raise StampError("the signature is not a PKCS#7 SignedData")
        tag, content, end = _element(signature, outer[1][2], outer[1][3], what)
        parts = _elements(signature, content, end, what) if tag == _SEQUENCE and end == outer[1][3] else []
        tags = [part[0] for part in parts]
        if tags[:3] != [_INTEGER, _SET, _SEQUENCE] or tags[-1:] != [_SET]:
            raise StampError("the signature's SignedData lacks its version, digests, content or signer infos")
        # SignedData: version, digest algorithms, content, [0] certificates, [1] CRLs, signer infos.
        has_set = tags[3] == _CONTEXT_0
        self._before_set = b"".join(part[1] for part in parts[:3])
        self._after_set = b"".join(part[1] for part in parts[4 if has_set else 3:])
        certificates = _elements(signature, parts[3][2], parts[3][3], what) if has_set else []
        if any(c[0] != _SEQUENCE for c in certificates):
            raise StampError("the signature's certificate set holds something other than certificates")
        self._certificates = [c[1] for c in certificates if not _is_stamp(c[1])]

    def stamped_parts(self, channel):
        """The stamped copy as pieces to be sent one after another; the large middle piece is the
        same object for every copy, so a server copies nothing per request."""
        check_channel(channel)
        stamp = stamp_certificate(channel)
        others = self._certificates
        position = next((i for i, c in enumerate(others) if c > stamp), len(others))
        certificates = _tlv(_CONTEXT_0, b"".join([*others[:position], stamp, *others[position:]]))
        signed_data = _tlv(_SEQUENCE, self._before_set + certificates + self._after_set)
        content_info = _tlv(_SEQUENCE, _SIGNED_DATA + _tlv(_CONTEXT_0, signed_data))
        length = _align8(8 + len(content_info))
        table = (struct.pack("<IHH", length, _WIN_CERT_REVISION_2, _WIN_CERT_TYPE_PKCS_SIGNED_DATA) + content_info
                 + bytes(length - 8 - len(content_info)))
        head = bytearray(self._head)
        struct.pack_into("<I", head, self._entry_at + 4, length)
        word_sum = self._word_sum + _sum_words(head[self._entry_at + 4:self._entry_at + 8], self._entry_at + 4)
        word_sum += _sum_words(table, self._table_at)
        struct.pack_into("<I", head, self._checksum_at, _pe_checksum(word_sum, self._table_at + length))
        return [bytes(head), self._middle, table]

    def stamped(self, channel):
        """The bytes of a copy stamped with `channel` (StampError for an id the rule refuses)."""
        return b"".join(self.stamped_parts(channel))


def stamp_signature(data, channel):
    """The bytes of signed image `data` stamped with `channel` in its signature."""
    return SignedImage(data).stamped(channel)
