#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

The seeds are the inputs of the unit tests (settings files, JSON and XML bodies, raw
replies, argument vectors), laid out the way each target reads its input. Run it after
changing a target's input layout; the files it writes are committed.
"""

import hashlib
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

# Order of OMX_CODEC_TYPES in omx-client/codec.h: the selector byte of json and xml.
TYPES = [
    "V1EnvironmentCreate", "V1LicenseCreate", "V1ClusterCreate", "V1ClusterUpdate", "V1RunSql",
    "V1EnvironmentCreate201", "V1EnvironmentResponse", "V1EnvironmentTokenPut200", "V1InitResponse",
    "V1LicenseResponse", "V1ClusterResponse", "V1EventResponse", "EventInfoRelatedToCluster",
    "SpecificDetailsAboutTheEvent", "V1ExecuteCommandResponse", "V1CheckCommandResponse",
    "V1DefaultsResponse", "VerticaRelatedAttributes", "V1DefaultsOperation", "AwsRelatedConfigurations",
    "Error", "EnvironmentList", "LicenseList", "ClusterList", "FreeFormObject",
]


def T(name):
    return bytes([TYPES.index(name)])


class Provider:
    """Builds bytes that FuzzedDataProvider hands back as the given values: strings
    from the front (ended by a backslash and another byte), integers from the back."""

    def __init__(self):
        self.front = b""
        self.tail = []  # in the order they are consumed

    def boolean(self, v):
        self.tail.append(1 if v else 0)
        return self

    def in_range(self, lo, hi, v):
        span, x, n = hi - lo, v - lo, 0
        while n < 8 and (span >> (8 * n)) > 0:
            n += 1
        self.tail.extend(x.to_bytes(n, "big"))
        return self

    def int32(self, v):
        return self.in_range(-(2**31), 2**31 - 1, v)

    def string(self, s):
        if isinstance(s, str):
            s = s.encode()
        self.front += s.replace(b"\\", b"\\\\") + b"\\|"
        return self

    def build(self, rest=b""):
        if isinstance(rest, str):
            rest = rest.encode()
        return self.front + rest + bytes(reversed(self.tail))


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for seed in seeds:
        if isinstance(seed, str):
            seed = seed.encode()
        name = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed)


# ---- argument vectors: environment lines, NUL, standard input, NUL, then the
# arguments separated by NUL ----
def argv(*args, env="", stdin=""):
    return "\0".join([env, stdin, *args])


ENV_CLUSTER = ("cluster", "-environment-id", "E1", "-cluster-id", "C1")
ARGS = [
    argv(), argv("-h"), argv("cluster"), argv("cluster", "foo"), argv("CLUSTER", "DESCRIBE"),
    argv("cluster", "describe", "--help"), argv("environment", "describe", "-h"), argv("-x"),
    argv("-token"), argv("-verbose=maybe"), argv("-verbose", "cluster"),
    argv("-token", "a", "cluster", "describe", "-token", "b"),
    argv("cluster", "describe", "extra", "-token", "v"), argv("--", "cluster"), argv("--"),
    argv("version", "extra", "words"), argv("-url=https://x.test", "--client-id", "c", "license"),
    argv("-=x"), argv("---token"), argv("-verbose=false", "-verbose=1", "environment"),
    argv("version", env="ORV_URL=a,b\nORV_TOKEN=,"), argv("version", env="ORV_VERBOSE=yes"),
    argv("cluster", env="ORV_VERBOSE=1\nORV_CLIENT_ID=c1,,c2"), argv("-token", "t", env="ORV_TOKEN=e"),
    argv("configure", stdin="M\nmaster-token\nclient-1\n"), argv("configure", stdin="E\nenv-token\n"),
    argv("configure", stdin="M\ntoken"), argv("configure", stdin="x\r\n\n"),
    argv("environment", "init"), argv("environment", "init", "-cloudformation"),
    argv("environment", "create", "-name", "prod", "-aws-iam-role-arn", "arn:aws:iam::1:role/r"),
    argv("environment", "create"), argv("environment", "delete", "-id", "E1"),
    argv("environment", "describe"), argv("environment", "describe", "-id", "E1"),
    argv("environment", "reset-token", "-id", "E1"), argv("environment", "delete", env="service=down"),
    argv("license", "create", "-name", "l", "-license-file", "missing.dat"),
    argv("license", "delete", "-id", "L1"), argv("license", "describe"), argv("license", "describe", "-id", "L1"),
    argv("cluster", "create", "-name", "c", "-environment-id", "E1", "-node-count", "3", "-storage-size", "50",
         "-aws-region", "eu-west-1", "-aws-vpc-id", "v", "-aws-subnet-id", "s", "-database-master-password", "p",
         "-vertica-version", "10", "-enable-eon-mode", "-use-aws-spot-instances", "-disable-backups",
         "-database-config-file", "none.conf"),
    argv("cluster", "create", "-node-count", "0"), argv("cluster", "create", "-node-count", "-5", "-name", "é" * 70),
    argv("cluster", "delete", "-environment-id", "E1", "-cluster-id", "C1"),
    argv("cluster", "update", "-environment-id", "E1", "-cluster-id", "C1", "-node-count", "4",
         "-protected-delete=false"),
    argv("cluster", "update", "-node-count", "99999999999999999999"),
    argv("cluster", "describe", "-environment-id", "E1"), argv("cluster", "describe", "-environment-id", "E1",
                                                                "-cluster-id", "C1", "-only-active"),
    argv(*ENV_CLUSTER[:1], "admin", *ENV_CLUSTER[1:], "-describe"),
    argv(*ENV_CLUSTER[:1], "admin", *ENV_CLUSTER[1:], "-cmd", "1"),
    argv(*ENV_CLUSTER[:1], "admin", *ENV_CLUSTER[1:], "-cmd", "2", "-timeout", "1ns", stdin="Y\nY\nn\n"),
    argv(*ENV_CLUSTER[:1], "sql", *ENV_CLUSTER[1:], "-cmd", "1", "-timeout", "0"),
    argv(*ENV_CLUSTER[:1], "sql", *ENV_CLUSTER[1:], "-cmd", "7"), argv("cluster", "sql", "-cmd", "x"),
    argv(*ENV_CLUSTER[:1], "admin", *ENV_CLUSTER[1:], "-status-id", "42"),
    argv(*ENV_CLUSTER[:1], "admin", *ENV_CLUSTER[1:], "-timeout", "1h2m3.5s", "-cmd", "1", env="service=down"),
    argv("cluster", "admin", "-timeout", "-1us"),
]

# ---- credentials files --------------------------------------------------------------
CREDENTIALS = [
    "", "token: abc\nclient-id: c-1\n", "url: u\ntoken: t\nverbose: true\n", "verbose: yes",
    "verbose: \"yes\"", "verbose: 'off'", "token: 0x1F", "token: \"0x1F\"", "token: 1e6",
    "token: 123456789012345678901234567890", "url: https://api.example.test:8443/v1",
    "url: [a, 1, true, 1.5]", "url:\n  - a\n  - 'b c'\n", "url: []\ntoken: t", "{token: abc, url: x}",
    "token: |\n  line1\n  line2\n", "# saved\n---\ntoken: abc # trailing\n...\n", "token: abc\r\nurl: u\r\n",
    "\xEF\xBB\xBFtoken: abc\n", "token: !!str 123", "token: !secret 0x10", "token: !!int \"0x10\"",
    "token: !!float 1", "token: !!binary aGVs\n  bG8=\n", "token: 2001-12-14", "token: 1:20",
    "token: &t abc\nclient-id: *t\n", "url: &l [a, b]\ntoken: *l\n", "token: a\n---\ntoken: b\n", "token:",
    "token: ~", "token:\n  a: b\n  c: [d, e]\n", "url: [a, [b, c]]", "just a token", "\n- a\n- b\n",
    "[a]: b", "token: a\nurl: *nope\n", "url: &s [a, *s]", "token: !!binary 'a?=='",
    "verbose: !!bool maybe", "region: x", "token: a\nurl: \"unterminated\n", "token: a\n\turl: b\n",
    "verbose: .inf", "token: -.NaN", "token: 0b101", "token: 0o17", "token: 1_000", "token: +12e-3",
    "a0: &a0 [lol, lol, lol]\na1: &a1 [*a0, *a0, *a0]\na2: [*a1, *a1, *a1]\n",
]

# ---- the credentials writer's round trip: a bool picks the view, then the strings ---
NASTY = ["yes", "0x1F", " lead", "a: b", "#x", "1:20", "~", "null", "2001-12-14", "a\tb", "line\nbreak",
         "'quoted'", "\"dq\"", "-", "- x", "---", "...", "<<", "=", "\u2028", "\ufeff", "é€😀", ".inf",
         "1_0", "x #y", "trailing:", "!tag", "%dir", "@at", "`tick", "\x85"]
ROUND_TRIP_CREDENTIALS = []
for i in range(0, len(NASTY), 3):
    group = NASTY[i:i + 3] + [""] * 3
    p = Provider().boolean(True).in_range(0, 6, 3)
    for k in range(3):
        p.string("token" if k == 0 else f"key{k}").string(group[k])
    ROUND_TRIP_CREDENTIALS.append(p.build())
    ROUND_TRIP_CREDENTIALS.append(Provider().boolean(False).string(group[0]).string(group[1])
                                  .string(group[2]).build())
ROUND_TRIP_CREDENTIALS.append(Provider().boolean(False).string(b"\xff\xfe bin").string("").string("").build())
ROUND_TRIP_CREDENTIALS.append(Provider().boolean(True).in_range(0, 6, 1).string(b"\xc3").string(b"\xed\xa0\x80")
                              .build())

# ---- JSON bodies (selector byte, then the document) ---------------------------------
DEFAULTS = (b'{"vertica":{"versions":["11",12,"13"],"tool_commands":[{"key":"a"},null,'
            b'{"key":5,"description":"d"}]},"aws":{"instance_types":"r5"}}')
CREATED = (b'{"id":"e","name":"n","client_id":7,"api_token":"t","aws_iam_role_arn":"arn","created_at":"c",'
           b'"updated_at":"u"}')
INIT = b'{"instructions_url":"https://x.test","template":"a: b\\n"}'
CLUSTER = ('{"id":"c1","name":"n","node_count":3,"enable_backups":true,"available":false,'
           '"latest_event":{"time":"t","cluster":{"state":-4},"detail":{"message":"m"}}}')
JSON = [
    T("V1ClusterResponse") + CLUSTER.encode(),
    T("V1ClusterResponse") + b'{"new":{"deep":[1,{"x":[[]]}]},"id":"c1","latest_event":{"extra":null,'
    b'"cluster":{"state":1,"colour":"red"},"more":[true]},"tail":false}',
    T("V1ClusterResponse") + b'{"Name":"n","NODE_COUNT":2,"Latest_Event":{"TIME":"t"}}',
    T("V1ClusterResponse") + b'{"name":"first","Name":"second","node_count":1,"node_count":2}',
    T("V1ClusterResponse") + b'{"name":null,"node_count":null,"available":null,"latest_event":null,"id":"c"}',
    T("V1ClusterResponse") + b'{"node_count":2147483647,"storage_size":-2147483648}',
    T("V1ClusterResponse") + b'{"node_count":4294967296}',
    T("V1ClusterResponse") + b'{"node_count":3.5,"storage_size":1e2}',
    T("V1ClusterResponse") + b'{"big":123456789012345678901234567890,"neg":[-99999999999999999999],'
    b'"name":"1234567890123456789012"}',
    T("V1ClusterResponse") + b'{"name":"a\\"b\\\\c\\/d\\n\\t\\u00e9\\u20ac\\ud83d\\ude00\\u0000",'
    b'"id":"\\u003c\\u0026\\u003e"}',
    T("V1ClusterResponse") + b'{"name":"\\ud800","id":"\\udc00x","aws_region":"\\ud83d\\u0041"}',
    T("V1ClusterResponse") + b'{"name":"x\\\\","id":"\\"\\ud800","aws_region":"\\\\\\"\\\\u0041"}',
    T("V1ClusterResponse") + b'{"name":"\xff\xc3(","id":"\xed\xa0\x80"}',
    T("V1ClusterResponse") + b'{"node_count":"a","available":"b"}',
    T("V1ClusterResponse") + b'{"id":"a"} x',
    T("V1ClusterResponse") + b'{"id":"a",}',
    T("V1ClusterResponse") + b'{"node_count":01}',
    T("V1DefaultsResponse") + DEFAULTS,
    T("V1DefaultsResponse") + b'{}',
    T("V1DefaultsResponse") + b'{"vertica":{"versions":[],"sql_templates":[{"key":"k","description":"d",'
    b'"operation":"o"}]},"aws":{"instance_types":["r5.large"]}}',
    T("EnvironmentList") + b'[{"id":"e1","Name":"a"},{"id":"e2","extra":1}]',
    T("EnvironmentList") + b'null',
    T("EnvironmentList") + b'[]',
    T("LicenseList") + b'[{"id":"l1","name":"n","created_at":"c","updated_at":"u"}]',
    T("ClusterList") + b'[' + CLUSTER.encode() + b',null]',
    T("FreeFormObject") + b'{"a":1,"b":[true,null,"x",{"c":-0.0}],"a":2e308,"d":{"z":1,"y":2}}',
    T("FreeFormObject") + b'{"n":1e-7,"m":123456789012345678901,"k":"\\u2028<&>"}',
    T("FreeFormObject") + b'[]',
    T("Error") + b'{"message":"cluster not found"}',
    T("Error") + b'{"message":""}',
    T("V1EnvironmentCreate201") + CREATED,
    T("V1CheckCommandResponse") + b'{"status":"done","output":"line1\\nline2"}',
    T("V1ExecuteCommandResponse") + b'{"command_id":"42"}',
    T("V1InitResponse") + INIT,
    T("V1EnvironmentTokenPut200") + b'{"api_token":"t2"}',
    T("V1ClusterCreate") + b'{"name":"c","node_count":3,"storage_size":50,"aws_instance_type":"r5",'
    b'"vertica_version":"12","use_aws_spot_instances":false,"enable_backups":false,"aws_vpc_id":"v",'
    b'"aws_subnet_id":"s","aws_region":"r","database_name":"d","database_master_password":"p"}',
    T("V1RunSql") + b'{"command":"k","action":"sql"}',
]

# ---- XML bodies ---------------------------------------------------------------------
XML = [
    T("V1ClusterResponse") + b'<?xml version="1.0"?>\n<cluster>\n  <id>c1</id>\n  <Name>a &amp; b</Name>\n'
    b'  <NODE_COUNT> 3 </NODE_COUNT>\n  <storage_size>+7</storage_size>\n  <enable_backups>true</enable_backups>\n'
    b'  <available>0</available>\n  <protected_delete>T</protected_delete>\n'
    b'  <unknown><deeper>x</deeper></unknown>\n  <latest_event>\n    <time><![CDATA[<now>]]></time>\n'
    b'    <cluster><state>-2</state></cluster>\n    <detail><message>m</message></detail>\n'
    b'  </latest_event>\n</cluster>',
    T("V1DefaultsResponse") + b'<defaults>\n  <vertica>\n    <versions>11</versions>\n    <versions>12</versions>\n'
    b'    <tool_commands><key>a</key><description>first</description></tool_commands>\n'
    b'    <tool_commands><key>b</key></tool_commands>\n  </vertica>\n'
    b'  <aws><instance_types>r5.large</instance_types></aws>\n</defaults>',
    T("LicenseList") + b'<licenses><license><id>l1</id></license><license><id>l2</id></license></licenses>',
    T("LicenseList") + b'<licenses/>',
    T("ClusterList") + b'<l><c><node_count>x</node_count><available>maybe</available></c></l>',
    T("FreeFormObject") + b'<r><a>1</a><b><c>2</c></b><a>3</a></r>',
    T("Error") + b'<error><message>denied &lt;here&gt;</message></error>',
    T("V1ClusterResponse") + b'<!DOCTYPE c [<!ENTITY e SYSTEM "file:///etc/passwd">]><c><id>&e;</id></c>',
    T("V1ClusterResponse") + b'<c><id>unterminated</c>',
    T("V1EnvironmentResponse") + b'\xef\xbb\xbf<e><id>\xc3\xa9</id><name>\xff</name></e>',
    T("V1EnvironmentResponse") + b'\xff\xfe<\x00e\x00>\x00<\x00/\x00e\x00>\x00',
]

# ---- endpoint replies through the REST client ---------------------------------------
STATUSES = [200, 201, 202, 204, 299, 300, 302, 400, 401, 403, 404, 409, 418, 500, 503]


def reply(endpoint, status, content_type, body, strings=(), bools=(), facade=False):
    """endpoint: index into the fuzzer's endpoint table (or, with facade, its operation
    table); strings: its identifiers and body texts, bools: its switches, in the order it
    takes them."""
    p = Provider().boolean(facade).boolean(False).in_range(0, 17, endpoint)
    for b in bools:
        p.boolean(b)
    for s in strings:
        p.string(s)
    if facade:
        p.boolean(False)  # no client id
    if status in STATUSES:
        p.boolean(True).in_range(0, len(STATUSES) - 1, STATUSES.index(status))
    else:
        p.boolean(False).in_range(100, 999, status)
    if content_type is None:
        p.boolean(False)
    else:
        p.boolean(True).string(content_type)
    return p.build(body)


JSON_CT = "application/json"
DECODE = [
    reply(0, 200, JSON_CT, DEFAULTS, bools=[True]),
    reply(0, 200, "application/json; charset=utf-8", b"{}", bools=[False], strings=["c1"]),
    reply(1, 200, "text/json", b'[{"id":"e1","name":"a"}]', bools=[True]),
    reply(1, 200, None, b"", bools=[True]),
    reply(1, 200, JSON_CT, b"null", bools=[True]),
    reply(3, 200, "application/vnd.example+json", INIT),
    reply(3, 500, JSON_CT, b'{"message":"boom"}'),
    reply(4, 404, JSON_CT, b'{"message":"environment not found"}', strings=["E1"]),
    reply(4, 200, "text/html", b"<html></html>", strings=["a b/c?d"]),
    reply(5, 200, JSON_CT, b"not json", strings=["E1"]),
    reply(5, 202, JSON_CT, b"{}", strings=["E1"]),
    reply(5, 409, JSON_CT, b'{"message":"busy"}', strings=["E1"]),
    reply(6, 200, JSON_CT, b'{"api_token":"t2"}', strings=["E1"]),
    reply(7, 200, JSON_CT, b"[" + CLUSTER.encode() + b"]", bools=[True, False], strings=["true", "E1"]),
    reply(7, 200, "application/xml", XML[0][1:], bools=[True, True], strings=["E1"]),
    reply(9, 200, JSON_CT, CLUSTER.encode(), strings=["C1", "E1"]),
    reply(9, 403, "text/plain", b"forbidden", strings=["C1", "E1"]),
    reply(11, 200, JSON_CT, b'{"deleted":true}', strings=["C1", "E1"]),
    reply(11, 204, None, b"", strings=["C1", "E1"]),
    reply(12, 200, JSON_CT, b'{"command_id":"42"}', strings=["C1", "E1", "k", "sql"]),
    reply(13, 200, JSON_CT, b'{"status":"running"}', strings=["C1", "E1", "42"]),
    reply(14, 200, "text/xml", b"<l><x><id>1</id></x></l>"),
    reply(15, 409, JSON_CT, b'{"message":"exists"}', strings=["lic", "<content>&"]),
    reply(16, 401, JSON_CT, b'{"message":3}', strings=["L1"]),
    reply(17, 200, JSON_CT, b'{"a":[1,2,{"b":null}]}', strings=["L1"]),
    reply(17, 777, "application/json", b"{}", strings=["L1"]),
    # Through the facade: deletions, listings, errors with and without the service's message.
    reply(4, 200, JSON_CT, b"not json", strings=["C1", "E1"], facade=True),
    reply(4, 202, JSON_CT, b"{}", strings=["C1", "E1"], facade=True),
    reply(5, 409, "text/plain", b"conflict", strings=["E1"], facade=True),
    reply(8, 200, JSON_CT, b"[" + CLUSTER.encode() + b"]", strings=["E1"], bools=[True], facade=True),
    reply(10, 200, None, b"", facade=True),
    reply(12, 500, JSON_CT, b'{"message":""}', facade=True),
    reply(13, 200, JSON_CT, INIT, facade=True),
    reply(13, 500, JSON_CT, b'{"message":"init failed"}', facade=True),
    reply(3, 200, JSON_CT, DEFAULTS, facade=True),
    reply(16, 200, JSON_CT, b'{"status":"done","output":"x"}', strings=["E1", "C1", "42"], facade=True),
]

# ---- raw HTTP replies (selector byte picks the endpoint, then the bytes) -------------


def http(selector, head, body=b""):
    if isinstance(head, str):
        head = head.encode()
    if isinstance(body, str):
        body = body.encode()
    return bytes([selector]) + head + body


def with_length(status_line, content_type, body):
    return (f"{status_line}\r\nContent-Type: {content_type}\r\nContent-Length: {len(body)}\r\n\r\n", body)


REPLY = [
    http(0, *with_length("HTTP/1.1 200 OK", JSON_CT, DEFAULTS)),
    http(1, *with_length("HTTP/1.1 200 OK", JSON_CT, b"[" + CLUSTER.encode() + b"]")),
    http(2, *with_length("HTTP/1.1 200 OK", JSON_CT, b'{"ok":true}')),
    http(3, *with_length("HTTP/1.1 201 Created", JSON_CT, CREATED)),
    http(0, *with_length("HTTP/1.1 500 Internal Server Error", JSON_CT, b'{"message":"boom"}')),
    http(1, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n", '{"id":'),
    http(1, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
         "2\r\n[]\r\n0\r\n\r\n"),
    http(1, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
         "5\r\n[]"),
    http(0, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
            "Content-Length: 2\r\n\r\n", "{}"),
    http(0, "HTTP/1.1 200 OK\r\nx-folded: a\r\n  b\r\nContent-Type: application/\r\n json\r\n"
            "Content-Length: 2\r\n\r\n", "{}"),
    http(2, "HTTP/1.1 302 Found\r\nLocation: /v1/licenses/L2\r\nContent-Length: 0\r\n\r\n"),
    http(2, "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://elsewhere.test/x\r\nContent-Length: 0\r\n\r\n"),
    http(3, "HTTP/1.1 303 See Other\r\nLocation: ::bad::\r\nContent-Length: 0\r\n\r\n"),
    http(0, "HTTP/1.0 200\r\nContent-Type: application/json\r\n\r\n", "{}"),
    http(0, "HTTP/1.1 204 No Content\r\n\r\n"),
    http(0, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\n", "<p/>"),
    http(0, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: -5\r\n\r\n", "{}"),
    http(0, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n",
         "{}"),
    http(0, "HTTP/1.1 200 OK\r\nContent-Type: " + "x" * 2000 + "\r\nContent-Length: 2\r\n\r\n", "{}"),
    http(0, "garbage\r\n\r\n"),
    http(0, ""),
]

# ---- records built from bytes: any bytes will do; a few give each type a start -----
# The type selector is the last byte.
JSON_ROUND_TRIP = [bytes(range(i, i + 40)) + b"\\|\xff\xfe<&>\\|" + bytes([i]) for i in range(len(TYPES))]


def main():
    write("args", ARGS)
    write("credentials", CREDENTIALS)
    write("credentials_round_trip", ROUND_TRIP_CREDENTIALS)
    write("json", JSON)
    write("xml", XML)
    write("json_round_trip", JSON_ROUND_TRIP)
    write("decode", DECODE)
    write("reply", REPLY)


if __name__ == "__main__":
    main()
