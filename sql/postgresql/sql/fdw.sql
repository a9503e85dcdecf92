-- SPDX-License-Identifier: MIT
-- Across two servers: postgres_fdw from this one to a second private server
-- (its socket folder in FRACLIT_REMOTE_SOCKET), with extensions 'fraclit', so
-- the functions, immutable, run where the data is. A table partitioned over
-- a local and a foreign partition gives the same aggregates as one local
-- table of all the rows.
\getenv remote_socket FRACLIT_REMOTE_SOCKET
\set local_database :DBNAME
\set local_host :HOST

-- The remote side: its own database with the extension and a table.
\connect postgres postgres :remote_socket
CREATE DATABASE fraclit_remote;
\connect fraclit_remote postgres :remote_socket
CREATE EXTENSION fraclit;
CREATE TABLE prices (region text, price text);
INSERT INTO prices
  SELECT 'remote', CASE i % 5 WHEN 0 THEN (i * 0.01)::text WHEN 1 THEN '-' || i || 'e-3'
                              WHEN 2 THEN '' WHEN 3 THEN 'NA' ELSE i || '.125' END
    FROM generate_series(1, 1000) AS i;

-- This side.
\connect :local_database postgres :local_host
CREATE EXTENSION fraclit;
CREATE EXTENSION postgres_fdw;
CREATE SERVER remote FOREIGN DATA WRAPPER postgres_fdw
  OPTIONS (host :'remote_socket', dbname 'fraclit_remote', extensions 'fraclit');
CREATE USER MAPPING FOR CURRENT_USER SERVER remote;

CREATE TABLE prices (region text, price text) PARTITION BY LIST (region);
CREATE TABLE prices_local PARTITION OF prices FOR VALUES IN ('local');
CREATE FOREIGN TABLE prices_remote PARTITION OF prices FOR VALUES IN ('remote')
  SERVER remote OPTIONS (table_name 'prices');
INSERT INTO prices_local
  SELECT 'local', CASE i % 4 WHEN 0 THEN (i * 0.001)::text WHEN 1 THEN 'abc'
                             ELSE (i % 97)::text || '.5' END
    FROM generate_series(1, 1000) AS i;
-- The same rows in one local table.
CREATE TABLE all_prices AS SELECT * FROM prices_local UNION ALL SELECT * FROM prices_remote;
SELECT region, count(*) FROM all_prices GROUP BY region ORDER BY region;

-- The call is shipped: in the remote WHERE clause, and with partitionwise
-- aggregation the aggregate itself.
EXPLAIN (VERBOSE, COSTS OFF)
  SELECT count(*) FROM prices WHERE fraclit_status(price, 'exact,missing-token:NA') = 'ok';
SET enable_partitionwise_aggregate = on;
EXPLAIN (VERBOSE, COSTS OFF)
  SELECT region, sum(fraclit_numerator(price, 'exact,invalid:null')) FROM prices GROUP BY region;

-- The aggregates over the partitioned table equal those over the local one.
SELECT sum(fraclit_numerator(price, 'exact,invalid:null')) AS numerators,
       sum(fraclit_denominator(price, 'exact,invalid:null')) AS denominators,
       count(*) FILTER (WHERE fraclit_status(price, 'missing-token:NA') = 'missing') AS missing,
       count(*) FILTER (WHERE fraclit_status(price) = 'invalid') AS invalid
  FROM prices \gset partitioned_
SELECT sum(fraclit_numerator(price, 'exact,invalid:null')) AS numerators,
       sum(fraclit_denominator(price, 'exact,invalid:null')) AS denominators,
       count(*) FILTER (WHERE fraclit_status(price, 'missing-token:NA') = 'missing') AS missing,
       count(*) FILTER (WHERE fraclit_status(price) = 'invalid') AS invalid
  FROM all_prices \gset local_
SELECT :'partitioned_numerators' = :'local_numerators' AS numerators_equal,
       :'partitioned_denominators' = :'local_denominators' AS denominators_equal,
       :'partitioned_missing' = :'local_missing' AS missing_equal,
       :'partitioned_invalid' = :'local_invalid' AS invalid_equal;
SELECT :'local_numerators' AS numerators, :'local_denominators' AS denominators,
       :'local_missing' AS missing, :'local_invalid' AS invalid;
-- Grouped by partition, pushed down, per region.
SELECT region, sum(fraclit_numerator(price, 'exact,invalid:null')) FROM prices
  GROUP BY region ORDER BY region;
SELECT region, sum(fraclit_numerator(price, 'exact,invalid:null')) FROM all_prices
  GROUP BY region ORDER BY region;
RESET enable_partitionwise_aggregate;

DROP TABLE all_prices;
DROP TABLE prices;
DROP SERVER remote CASCADE;
DROP EXTENSION postgres_fdw;
DROP EXTENSION fraclit;
\connect postgres postgres :remote_socket
DROP DATABASE fraclit_remote;
