-- SPDX-License-Identifier: MIT
-- A million literals: parallel workers run the function (a Gather over it)
-- and the parallel sums equal the serial ones.
CREATE EXTENSION fraclit;
CREATE TABLE literals AS
  SELECT CASE i % 4 WHEN 0 THEN (i * 0.001)::text WHEN 1 THEN '-' || i::text || 'e-3'
                    WHEN 2 THEN (i % 1000)::text || '.25' ELSE '0.' || i::text END AS t
    FROM generate_series(1, 1000000) AS i;
ANALYZE literals;

-- The same query serially, then in parallel, the sums kept by psql.
SET max_parallel_workers_per_gather = 0;
SELECT sum(fraclit_numerator(t, 'exact')) AS numerators,
       sum(fraclit_denominator(t, 'exact')) AS denominators,
       count(*) FILTER (WHERE fraclit_status(t) = 'ok') AS ok FROM literals \gset serial_

SET max_parallel_workers_per_gather = 2;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
EXPLAIN (COSTS OFF, VERBOSE)
  SELECT sum(fraclit_numerator(t, 'exact')) AS numerators,
         sum(fraclit_denominator(t, 'exact')) AS denominators,
         count(*) FILTER (WHERE fraclit_status(t) = 'ok') AS ok FROM literals;
-- Run, the plan has the workers it planned (the leader and two workers share
-- the rows).
EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF)
  SELECT sum(fraclit_numerator(t, 'exact')) FROM literals;
SELECT sum(fraclit_numerator(t, 'exact')) AS numerators,
       sum(fraclit_denominator(t, 'exact')) AS denominators,
       count(*) FILTER (WHERE fraclit_status(t) = 'ok') AS ok FROM literals \gset parallel_
SELECT :'serial_numerators' = :'parallel_numerators' AS numerators_equal,
       :'serial_denominators' = :'parallel_denominators' AS denominators_equal,
       :'serial_ok' AS serial_ok, :'parallel_ok' AS parallel_ok;
-- Not a sum of zeros: the serial sums themselves.
SELECT :'serial_numerators' AS numerators, :'serial_denominators' AS denominators;
DROP TABLE literals;
DROP EXTENSION fraclit;
