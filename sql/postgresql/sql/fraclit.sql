-- SPDX-License-Identifier: MIT
-- The extension's functions: results, NULL, errors with their SQLSTATE, and
-- the option text.
CREATE EXTENSION fraclit;
SELECT e.extversion = a.default_version AS installed_default
  FROM pg_extension e JOIN pg_available_extensions a ON a.name = e.extname
  WHERE e.extname = 'fraclit';
SELECT oid::regprocedure AS function, provolatile, proisstrict, proparallel, prorettype::regtype
  FROM pg_proc WHERE proname LIKE 'fraclit%' ORDER BY oid::regprocedure::text;

SELECT fraclit('0.75'), fraclit('-1.25e1'), fraclit('2.5e-2'), fraclit(' 0.5 ');
SELECT fraclit('0.333333333', 'exact'), fraclit('-2.5e-2', 'exact'), fraclit('1e-19', 'exact');
SELECT fraclit('3.14159265358979', 'bounded:1000'),
       fraclit('3.14159265358979', 'bounded:18446744073709551615');
SELECT fraclit('0.1', ''), fraclit('0.1', 'continued-fraction'), fraclit('0.1', ' exact , strict ');
SELECT fraclit('2.5e-2', 'reduce'), fraclit('-1.25e1', 'reduce'), fraclit('2.5e-2', 'reduce,exact');
SELECT fraclit('3/4', 'python'), fraclit('1_000.5', 'exact,python'), fraclit('1E5', 'python'),
       fraclit('+1.5', 'python, exact'), fraclit('  -3/6  ', 'python,exact'),
       fraclit('-3/6', 'python,reduce'), fraclit_status('1.2E3', 'python'), fraclit_status('3/4');
SELECT fraclit('1,5', 'decimal-comma'), fraclit('-0,25', 'exact,decimal-comma'),
       fraclit_status('1.5', 'decimal-comma');

SELECT fraclit_numerator('-1.25e1'), fraclit_denominator('-1.25e1'),
       fraclit_numerator('-9223372036854775808', 'exact');
-- numeric holds every denominator, 2^63 and more too.
SELECT fraclit_denominator('1e-18', 'exact'), fraclit_denominator('1e-19', 'exact'),
       pg_typeof(fraclit_denominator('0.5'));

SELECT fraclit_status('0.5'), fraclit_status('1.2E3'), fraclit_status(''),
       fraclit_status('1.2e20'), fraclit_status('1e19', 'exact'),
       fraclit_status('0.30000000000000000001', 'exact'), fraclit_status('0.30000000000000000001');

-- NULL in either argument gives NULL from the value functions (STRICT); a
-- NULL literal's status is 'missing', NULL options' NULL.
SELECT fraclit(NULL) IS NULL AS a, fraclit('1', NULL) IS NULL AS b,
       fraclit_numerator(NULL) IS NULL AS c, fraclit_denominator(NULL) IS NULL AS d,
       fraclit_status(NULL) AS e, fraclit_status(NULL, 'exact') AS f,
       fraclit_status('1', NULL) IS NULL AS g, fraclit_status(NULL, NULL) IS NULL AS h;

-- Empty and blank texts are missing: NULL, status 'missing'; the blanks are
-- the syntax's (Python's take '\x1c' to '\x1f'; U+00A0 is none); under
-- missing:invalid they are refused as literals.
SELECT encode(convert_to(t, 'UTF8'), 'hex') AS bytes, o AS options, fraclit(t, o) IS NULL AS is_null,
       fraclit_status(t, o)
  FROM (VALUES ('', ''), (' ', ''), (E' \t\n\r\f' || chr(11), 'exact'), (chr(28) || chr(31), 'invalid:null'),
               (chr(28) || chr(31), 'python'), (chr(160), 'invalid:null'), ('', 'missing:invalid,invalid:null'),
               (' ', 'missing:invalid,invalid:null'), ('NA', 'missing-token:NA'),
               (' N/A ', 'missing-token:NA, missing-token:N/A'), ('na', 'missing-token:NA,invalid:null'),
               ('NA', 'missing-token:NA,missing:invalid'), ('-', 'missing-token:NA,missing-token:-'),
               ('abc', 'invalid:null'), ('1e19', 'exact,invalid:null'), ('2.5', 'invalid:null'))
       AS v(t, o);
SELECT fraclit_numerator('', 'exact') IS NULL AS a, fraclit_denominator(' ') IS NULL AS b,
       fraclit_numerator('abc', 'invalid:null') IS NULL AS c,
       fraclit_denominator('1e30', 'bounded:10,invalid:null') IS NULL AS d;

-- A generated column under invalid:null stores every row; without it, ''
-- still stores its row, and 'abc' aborts the INSERT.
CREATE TABLE prices (price text,
                     exact_price text GENERATED ALWAYS AS (fraclit(price, 'exact,invalid:null')) STORED);
INSERT INTO prices (price) VALUES ('19.99'), (''), ('abc'), (NULL), ('1e19');
SELECT price, exact_price, fraclit_status(price, 'exact') FROM prices;
DROP TABLE prices;
CREATE TABLE prices (price text, exact_price text GENERATED ALWAYS AS (fraclit(price, 'exact')) STORED);
INSERT INTO prices (price) VALUES ('19.99'), ('');
INSERT INTO prices (price) VALUES ('0.5'), ('abc');
SELECT price, exact_price FROM prices;
DROP TABLE prices;

-- The database's number types, each from its own text: numeric's digits,
-- a bigint's, a double's shortest round-trip text; the strict syntax with
-- the full stop whatever the options say. An integer goes to the double
-- precision function (PostgreSQL's preferred number type), exactly, as does
-- a real; an unknown-type literal goes to the text one.
SELECT fraclit(0.75), fraclit(123.4500, 'exact'), fraclit(-0.5::numeric, 'exact'),
       fraclit(1e-19, 'exact'), fraclit(0.1, 'exact,decimal-comma'), fraclit(2.5, 'exact,python');
CREATE TABLE kinds (i integer, s smallint, r real, n numeric, b bigint);
EXPLAIN (VERBOSE, COSTS OFF) SELECT fraclit(i), fraclit(s), fraclit(r), fraclit(n), fraclit(b) FROM kinds;
DROP TABLE kinds;
SELECT fraclit(12), fraclit(2147483647, 'exact'), fraclit(9223372036854775807::bigint, 'exact'),
       fraclit('-9223372036854775808'::bigint, 'exact'), fraclit(12::bigint, 'bounded:5');
SELECT fraclit(0.1::float8 + 0.2::float8, 'exact'), fraclit(1e-7::float8, 'exact'),
       fraclit('-0'::float8, 'exact'), fraclit(0.1::float8, 'decimal-comma,reduce'),
       fraclit(3.14159265358979::float8, 'bounded:1000');
SELECT fraclit_numerator(19.99, 'exact'), fraclit_denominator(19.99, 'exact'),
       fraclit_denominator(1e-19::numeric, 'exact'), pg_typeof(fraclit_denominator(1.5)),
       fraclit_numerator(7::bigint), fraclit_denominator(0.25::float8);
-- NaN and the infinities have no fraction; NULL is missing.
SELECT fraclit_status('NaN'::numeric), fraclit_status('Infinity'::numeric),
       fraclit_status('-Infinity'::numeric), fraclit_status('NaN'::float8),
       fraclit_status('Infinity'::float8), fraclit_status(1e30::numeric, 'exact'),
       fraclit_status(1e300::float8), fraclit_status(9223372036854775807::bigint);
SELECT fraclit_status(NULL::numeric) AS a, fraclit_status(NULL::bigint) AS b,
       fraclit_status(NULL::float8) AS c, fraclit_status(1.5, NULL) IS NULL AS d,
       fraclit(NULL::numeric) IS NULL AS e, fraclit('NaN'::numeric, 'invalid:null') IS NULL AS f,
       fraclit_numerator('Infinity'::float8, 'invalid:null') IS NULL AS g;
-- A double's text doesn't follow extra_float_digits: the functions stay
-- immutable.
SET extra_float_digits = -15;
SELECT fraclit(0.1::float8 + 0.2::float8, 'exact') AS fewest, (0.1::float8 + 0.2::float8)::text;
SET extra_float_digits = 3;
SELECT fraclit(0.1::float8 + 0.2::float8, 'exact') AS most, (0.1::float8 + 0.2::float8)::text;
RESET extra_float_digits;
-- A numeric column, in a generated column and an index.
CREATE TABLE amounts (amount numeric,
                      exact_amount text GENERATED ALWAYS AS (fraclit(amount, 'exact,invalid:null')) STORED);
CREATE INDEX amounts_numerator ON amounts (fraclit_numerator(amount, 'exact,invalid:null'));
INSERT INTO amounts (amount) VALUES (19.99), (0.25), ('NaN'), (NULL), (1e30);
SELECT amount, exact_amount, fraclit_status(amount, 'exact') FROM amounts ORDER BY amount;
DROP TABLE amounts;

-- Options that change from row to row are parsed for each.
SELECT v, o, fraclit(v, o) FROM (VALUES ('0.1', 'exact'), ('3.14159265358979', 'bounded:1000'),
    ('0.5', ''), ('0.2', 'bounded:3'), ('0.2', 'bounded:3')) AS t(v, o);
SELECT v, fraclit_status(v, 'exact') FROM (VALUES ('0.1'), ('1.2E3'), ('1e19'), (NULL)) AS t(v);

-- Each error with its SQLSTATE.
\set VERBOSITY sqlstate
SELECT fraclit('1.2E3');
SELECT fraclit('1e19', 'exact');
SELECT fraclit('1', 'fast');
SELECT fraclit_status('1', 'fast');
SELECT fraclit('NaN'::numeric);
SELECT fraclit('Infinity'::float8);
SELECT fraclit(1e30, 'exact');
\set VERBOSITY default
SELECT fraclit('NaN'::numeric);
SELECT fraclit_numerator('-Infinity'::numeric);
SELECT fraclit_denominator('Infinity'::float8);
SELECT fraclit(1e30, 'exact');
SELECT fraclit(1e300::float8);
SELECT fraclit(12345678901234567890.5, 'bounded:10');
SELECT fraclit('1.2E3');
SELECT fraclit_numerator('1,299.00');
SELECT fraclit_denominator('abc');
SELECT fraclit('1e19', 'exact');
SELECT fraclit('1.2e20');
SELECT fraclit('1/0', 'python');
SELECT fraclit('3/4');
SELECT fraclit_numerator('1e30', 'bounded:10');
SELECT fraclit(repeat('9', 100) || 'x');
SELECT fraclit('x' || repeat('é', 40));
-- An escape takes four of the 64 bytes shown and the cut falls between
-- characters: 60 bytes of escapes, 'a', then room for one 'é' of two.
SELECT fraclit(repeat(E'\t', 15) || 'a' || chr(233) || chr(233));
-- So the message converts to a client of another encoding.
SET client_encoding = 'LATIN1';
SELECT fraclit(repeat(E'\t', 61) || chr(233) || chr(233) || 'x');
RESET client_encoding;
-- A backslash is doubled: the text '\x01' and the byte 0x01 are quoted apart.
SELECT fraclit(E'\\x01');
SELECT fraclit(chr(1));
SELECT fraclit('1', 'fast');
SELECT fraclit('1', 'Exact');
SELECT fraclit('1', 'bounded:0');
SELECT fraclit('1', 'bounded:');
SELECT fraclit('1', 'bounded:18446744073709551616');
SELECT fraclit('1', 'exact,');
SELECT fraclit('1', 'exact,bounded:5');
SELECT fraclit('1', 'python,strict');
SELECT fraclit('1', 'reduce,,exact');
SELECT fraclit_status(NULL, 'fast');
SELECT fraclit('', 'missing:invalid');
SELECT fraclit(' ', 'missing:invalid');
SELECT fraclit('1', 'invalid:NULL');
SELECT fraclit('1', 'missing:null');
SELECT fraclit('1', 'missing-token:');
SELECT fraclit('1', 'missing-token: NA');
SELECT fraclit('1', 'invalid:null,invalid:error');

-- A long literal, stored compressed out of line, is read whole.
CREATE TABLE long_literals (t text);
INSERT INTO long_literals VALUES (repeat('0', 100000) || '.5' || repeat('0', 100000));
SELECT pg_column_compression(t) IS NOT NULL AS compressed, fraclit(t, 'exact'),
       fraclit_status(t || '1', 'exact') FROM long_literals;
DROP TABLE long_literals;

-- Immutable, so it can stand in an index and a generated column.
CREATE TABLE prices (price text, exact_price text GENERATED ALWAYS AS (fraclit(price, 'exact')) STORED);
CREATE INDEX prices_numerator ON prices (fraclit_numerator(price, 'exact'));
INSERT INTO prices (price) VALUES ('0.25'), ('19.99');
SELECT price, exact_price FROM prices WHERE fraclit_numerator(price, 'exact') = 1999;
DROP TABLE prices;

-- Trusted: a role that may create in the database installs it, no superuser.
DROP EXTENSION fraclit;
CREATE ROLE fraclit_owner;
SELECT format('GRANT CREATE ON DATABASE %I TO fraclit_owner', current_database()) \gexec
GRANT CREATE ON SCHEMA public TO fraclit_owner;
SET ROLE fraclit_owner;
CREATE EXTENSION fraclit;
SELECT fraclit('0.5', 'exact');
RESET ROLE;
DROP EXTENSION fraclit;
SELECT format('REVOKE CREATE ON DATABASE %I FROM fraclit_owner', current_database()) \gexec
REVOKE CREATE ON SCHEMA public FROM fraclit_owner;
DROP ROLE fraclit_owner;
